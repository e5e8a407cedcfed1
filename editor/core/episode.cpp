/*
 * Lists and finds level files by plain file name and reads their bytes. LevelFilesOf does the
 * folder scan, and PortalTargetsOf narrows its result to names that pass the game's own check.
 * File system errors come back as empty or shorter results, or as false, without a message.
 */
#include "editor/core/episode.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "editor/core/test_play.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/level_folder.h"
#include "world/level_loader.h"

namespace fs = std::filesystem;

namespace editor {

namespace {

// ext must be given in lower case. A name that is nothing but the extension does not match.
bool EndsWith(const std::string& s, const char* ext) {
  const size_t n = std::strlen(ext);
  return s.size() > n && LowerAscii(s.substr(s.size() - n)) == ext;
}

}  // namespace

std::vector<std::string> LevelFilesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list; an error on the way ends the scan with the
  // names found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTestPlayPrefix, 0) == 0) continue;  // a level being test-played
    if ((EndsWith(name, ".dat") || EndsWith(name, ".lvl")) && it->is_regular_file(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Names equal but for case fall back to a byte comparison, so their order is fixed.
    return LowerAscii(a) != LowerAscii(b) ? LowerAscii(a) < LowerAscii(b) : a < b;
  });
  return names;
}

bool IsPortalTargetName(const std::string& name) {
  char field[32] = {};
  // Leaves room for the closing zero: 31 characters fit, 32 do not.
  if (name.size() >= sizeof field) return false;
  std::memcpy(field, name.data(), name.size());
  return ValidatePortalName(field) != 0;
}

std::vector<std::string> PortalTargetsOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : LevelFilesOf(folder))
    if (EndsWith(name, ".dat") && IsPortalTargetName(name)) names.push_back(name);
  return names;
}

std::string FindLevelFile(const std::string& folder, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return "";
  return FindInFolder(folder, name);
}

bool ReadLevelBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string error;
  return ReadInputFile(path, kMaxLevelFileBytes, bytes, error) == ReadOutcome::kRead;
}

std::string GameFolderOf(const std::string& levelPath) {
  std::error_code ec;
  // Made absolute first, so a bare file name still has a parent folder to test.
  fs::path folder = fs::absolute(levelPath, ec).parent_path();
  if (ec) return "";
  return LowerAscii(folder.filename().string()) == "assets" ? folder.parent_path().string() : "";
}

}  // namespace editor
