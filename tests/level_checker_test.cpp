/*
 * Runs the murok-level program as a separate process and checks what its check command prints and
 * the exit code it returns. Each test writes level files into a scratch folder, passes their names
 * on the command line and compares the output word for word. Exit code 0 means all files were
 * accepted, 1 that at least one was rejected, and 2 a wrong command line. The tests exist only in
 * builds that define MUROK_LEVEL_EXE.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"

#ifdef MUROK_LEVEL_EXE

namespace {

// Runs murok-level in the current directory.
ProcessResult RunLevelTool(const std::vector<std::string>& args) { return RunProcess(MUROK_LEVEL_EXE, args); }

TestLevel WithBadPortalName() {
  TestLevel s;
  for (uint8_t i = 0; i < 3; ++i) s.portals.push_back(MakePortal(4 + i, 4, "ok.dat", 2, 2));
  // The eight bytes replace "ok.dat" and its zero, leaving a name that ends in .da, so the report
  // must name portal 2.
  std::memcpy(s.portals[2].targetName, "next.da\0", 8);
  return s;
}

TEST(LevelChecker, ReportsEachFileAndExitsWithTheWorstResult) {
  ScopedWorkDir dir;
  WriteLevel(dir, "good.dat", TestLevel());
  WriteLevel(dir, "levels/bad.dat", WithBadPortalName());
  TestLevel shortFile;
  shortFile.truncate = 1;
  WriteLevel(dir, "assets/short.dat", shortFile);

  ProcessResult r = RunLevelTool({"check", "good.dat"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "good.dat: ok\n");

  r = RunLevelTool({"check", "good.dat", "levels/bad.dat", "assets/short.dat", "missing.dat", dir.path() + "/good.dat"});
  // One rejected file sets the exit code, but the files after it are still checked and reported in
  // order.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "good.dat: ok\n"
            "levels/bad.dat: rejected: portal 2: target name must end in .dat\n"
            "assets/short.dat: rejected: file: size 5189 bytes, expected 5190\n"
            "missing.dat: rejected: file: cannot be opened\n" +
                dir.path() + "/good.dat: ok\n");
}

// The file named is the file read: no asset folder is put in front of it,
// and the start cell is the file's own.
TEST(LevelChecker, ChecksTheNamedFileWithItsOwnStart) {
  ScopedWorkDir dir;
  TestLevel wallStart;
  // Column 0 is wall. The copy under assets is good, so an "ok" would show that the wrong file was
  // read.
  wallStart.startX = 0;
  WriteLevel(dir, "map.dat", wallStart);
  WriteLevel(dir, "assets/map.dat", TestLevel());
  // After "--" a leading dash no longer marks an option.
  const ProcessResult r = RunLevelTool({"check", "map.dat", "--", "-odd.dat"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "map.dat: rejected: start: cell is not 0, 6 or 10\n"
            "-odd.dat: rejected: file: cannot be opened\n");
}

TEST(LevelChecker, UsageAndHelp) {
  ScopedWorkDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* mentions;  // in stdout
  };
  const Case cases[] = {
      {{}, 2, ""},
      {{"check"}, 2, ""},
      {{"check", "--frobnicate", "x.dat"}, 2, ""},
      {{"frobnicate", "x.dat"}, 2, ""},
      {{"--help"}, 0, "check"},
      {{"check", "--help"}, 0, "rejected: REASON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult r = RunLevelTool(c.args);
    EXPECT_EQ(r.exitCode, c.code);
    // An empty text is found in any output, so the usage errors are judged by exit code alone.
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
  }
}

}  // namespace

#endif  // MUROK_LEVEL_EXE
