// The text level source: a text that builds gives bytes whose dump builds
// back to the very same bytes; bytes the builder writes are laid out as a
// level file (the dump accepts them).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/levelsrc/level_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  if (!ParseLevelSource(text, bytes, error)) {
    FUZZ_CHECK(!error.message.empty());
    FUZZ_CHECK(error.line >= 0 && error.column >= 0);
    return 0;
  }
  std::string dumped, dumpError;
  FUZZ_CHECK(DumpLevelFile(bytes, dumped, dumpError));
  std::vector<uint8_t> again;
  LevelSourceError againError;
  if (!ParseLevelSource(dumped, again, againError)) {
    std::fprintf(stderr, "dump does not build: %d:%d: %s\n%s\n", againError.line, againError.column,
                 againError.message.c_str(), dumped.c_str());
    FuzzFail("the dump of a built level builds");
  }
  FUZZ_CHECK(again == bytes);
  return 0;
}
