/*
 * Picks the per-user game folder from two environment values and mirrors the shipped tree into it,
 * with real directories for folders and a symbolic link for each file. Failures come back as false
 * with an optional message.
 */
#include "tools/launcher/user_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// Returns false so a caller can report and leave in one statement; error may be null, and code is
// read as an errno value.
bool Fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

}  // namespace

std::string UserGameFolder(const char* xdgDataHome, const char* home) {
  if (IsAbsolute(xdgDataHome)) return std::string(xdgDataHome) + "/murok";
  if (IsAbsolute(home)) return std::string(home) + "/.local/share/murok";
  return "";
}

bool LinkShippedFiles(const std::string& shipped, const std::string& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Fail(error, "cannot make " + folder, ec.value());
  fs::recursive_directory_iterator it(shipped, ec), end;
  if (ec) return Fail(error, "cannot read " + shipped, ec.value());
  for (; it != end; it.increment(ec)) {
    if (ec) return Fail(error, "cannot read " + shipped, ec.value());
    const fs::path from = it->path();
    const fs::path to = fs::path(folder) / from.lexically_relative(shipped);
    // lstat looks at the entry itself, so a dangling link counts as present and a link to a folder
    // is not taken for a folder.
    struct stat st {};
    const bool present = lstat(to.c_str(), &st) == 0;
    if (it->is_directory(ec)) {
      // A folder of the player's own where the package has one: keep it and
      // fill it; anything else there (a file, a link) is the player's too.
      if (!present && mkdir(to.c_str(), 0777) != 0) return Fail(error, "cannot make " + to.string(), errno);
      // Without this the walk would go on to place links through the player's own link or beneath
      // a plain file.
      if (present && !S_ISDIR(st.st_mode)) it.disable_recursion_pending();
      continue;
    }
    // EEXIST is accepted because the name can appear between lstat and symlink, for instance when
    // two launchers start together.
    if (!present && symlink(from.c_str(), to.c_str()) != 0 && errno != EEXIST)
      return Fail(error, "cannot link " + to.string(), errno);
  }
  return true;
}
