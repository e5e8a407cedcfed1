/*
 * Finds a file in a folder whatever the case of its ASCII letters, trying the exact path before it
 * scans the folder and compares names made small by LowerAscii.
 */
#include "tools/levelsrc/level_folder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string FindInFolder(const std::string& folder, const std::string& name) {
  std::error_code ec;
  const fs::path exact = fs::path(folder) / name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  const std::string wanted = LowerAscii(name);
  // Without an exact match the first hit of the scan wins, in an unspecified order. A folder that
  // cannot be opened sets ec and gives "".
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (LowerAscii(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path().string();
  return "";
}
