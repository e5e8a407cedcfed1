/*
 * Gives the editor's tests scratch folders, whole-file reads and writes, and the busy level. That
 * level goes from its text through the level source parser to bytes, and from there through the
 * editor's own parser.
 */
#include "editor_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "tools/levelsrc/level_source.h"

namespace editor_test {

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("murok-editor-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string BusyLevelSource() {
  const std::vector<uint8_t> b = ReadBytes(MUROK_SOURCE_DIR "/editor/tests/data/busy.lvl");
  return std::string(b.begin(), b.end());
}

editor::LevelData BusyLevel() {
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  // ASSERT macros need a function returning void, so a failed parse is recorded here and the next
  // step still runs.
  EXPECT_TRUE(ParseLevelSource(BusyLevelSource(), bytes, error)) << error.message;
  editor::LevelData level;
  std::string why;
  EXPECT_TRUE(editor::ParseLevelBytes(bytes, level, why)) << why;
  return level;
}

}  // namespace editor_test
