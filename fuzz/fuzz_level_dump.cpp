// Dumping level files: any bytes either are refused with a message or give a
// text; for every file the engine accepts, the text builds back to the same
// bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "fuzz/fuzz_support.h"
#include "tools/levelsrc/level_source.h"
#include "world/level_loader.h"

namespace {
bool gBooted = false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gBooted) {
    FuzzBootEngine();
    gBooted = true;
  }
  const std::vector<uint8_t> bytes(data, data + size);
  std::string text, error;
  if (!DumpLevelFile(bytes, text, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FuzzClearFiles();
  FuzzAddFile("assets\\fuzz.dat", data, size);
  if (!ReadLevel("fuzz.dat", -1, -1, 0, nullptr)) return 0;
  std::vector<uint8_t> again;
  LevelSourceError againError;
  if (!ParseLevelSource(text, again, againError)) {
    std::fprintf(stderr, "dump does not build: %d:%d: %s\n", againError.line, againError.column,
                 againError.message.c_str());
    FuzzFail("the dump of an accepted level builds");
  }
  FUZZ_CHECK(again == bytes);
  return 0;
}
