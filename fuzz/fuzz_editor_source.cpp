// The editor's reader of level sources: a text that builds opens as a level,
// and the source the editor saves of that level builds to the same file.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/level_data.h"
#include "fuzz/fuzz_support.h"
#include "tools/levelsrc/level_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> built;
  LevelSourceError e;
  if (!ParseLevelSource(text, built, e)) return 0;
  editor::LevelData level;
  std::string error;
  FUZZ_CHECK(editor::ParseLevelBytes(built, level, error));
  // A .lvl save is the dump of the level's file; opening it builds it again.
  const std::vector<uint8_t> saved = editor::SerializeLevel(level);
  std::string source;
  FUZZ_CHECK(DumpLevelFile(saved, source, error));
  std::vector<uint8_t> rebuilt;
  FUZZ_CHECK(ParseLevelSource(source, rebuilt, e));
  editor::LevelData reopened;
  FUZZ_CHECK(editor::ParseLevelBytes(rebuilt, reopened, error));
  FUZZ_CHECK(editor::SerializeLevel(reopened) == saved);
  return 0;
}
