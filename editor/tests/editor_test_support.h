// Shared helpers of the editor's tests: temporary folders, files, the busy level.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor_test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// A frozen copy of a lit level with entities, lights and a portal.
std::string BusyLevelSource();
editor::LevelData BusyLevel();

}  // namespace editor_test
