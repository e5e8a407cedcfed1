// Faults found by the fuzz targets (fuzz/), each pinned by the input that
// showed it, cut down to the field that matters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "world/map_grid.h"
#include "support/run_process.h"
#include "support/test_support.h"

namespace {

#ifdef MUROK_LEVEL_EXE
// murok-level dump, then murok-level build of the dump: the same bytes.
void ExpectDumpBuildsBack(const TestLevel& spec) {
  ScopedWorkDir dir;
  const std::vector<uint8_t> bytes = BuildLevelBytes(spec);
  dir.WriteFile("in.dat", bytes);
  ProcessResult dump = RunProcess(MUROK_LEVEL_EXE, {"dump", "in.dat"}, dir.path());
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  dir.WriteText("in.lvl", dump.out);
  ProcessResult build = RunProcess(MUROK_LEVEL_EXE, {"build", "in.lvl", "-o", "out.dat"}, dir.path());
  EXPECT_EQ(build.exitCode, 0) << build.err << "\n" << dump.out;
  EXPECT_EQ(dir.ReadFile("out.dat"), bytes);
}

// The engine reads a portal's target name only up to its zero, so bytes
// after it are allowed. The dump wrote their pad= word between the name and
// "to DX DY", where the parser wants the positional words, and the text did
// not build.
TEST(Regression, DumpOfPortalNameWithBytesAfterItsZeroBuildsBack) {
  TestLevel s;
  s.SetCell(5, 5, kTilePortal);
  s.portals.push_back(MakePortal(5, 5, "next.dat", 3, 3, 64, 1));
  s.portals[0].targetName[16] = static_cast<char>(0xFC);
  s.portals[0].targetName[31] = static_cast<char>(0xFF);
  ExpectDumpBuildsBack(s);
}

// Each byte from 0x80 up was turned back into its character by searching
// 8,000 code points: a level whose 32 texts are full of such bytes (0x98,
// which has no character, costs the whole search) took seconds to dump.
// Its speed beside plain texts is measured by BM_DumpHighByteTexts
// (bench/level_dump_bench.cpp); here the dump must build back.
TEST(Regression, DumpOfTextsFullOfHighBytesBuildsBack) {
  TestLevel high;
  high.version = 4;
  for (int t = 0; t < 32; ++t) {
    std::string text(95, static_cast<char>(0x98));
    for (int i = 0; i < 95; i += 2) text[i] = static_cast<char>(0x80 + (t * 47 + i) % 128);
    high.texts.push_back(MakeText(text));
  }
  ExpectDumpBuildsBack(high);
}
#endif

}  // namespace
