// The editor's reader of level files (versions 1 to 5): bytes it takes are
// written back as version 5, and that file reads back to the same level.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/level_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  editor::LevelData level;
  std::string error;
  if (!editor::ParseLevelBytes(bytes, level, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const std::vector<uint8_t> saved = editor::SerializeLevel(level);
  editor::LevelData again;
  FUZZ_CHECK(editor::ParseLevelBytes(saved, again, error));
  FUZZ_CHECK(editor::SerializeLevel(again) == saved);
  return 0;
}
