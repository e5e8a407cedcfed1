/*
 * Moves levels between disk and LevelData, with level file bytes of version 5 as the common form
 * for saving and comparing. Opening turns a source into such bytes, has the engine's loader judge
 * them and then parses them. Saving goes the other way: serialize, dump to source text and, for a
 * level file, build that text again. Both kinds of save end in WriteFileReplacing, and a level
 * file also passes through CheckFile there.
 */
#include "editor/core/level_files.h"

#include <cctype>
#include <filesystem>

#include "tools/level/file_io.h"
#include "tools/levelsrc/engine_load.h"
#include "tools/levelsrc/level_source.h"
#include "world/level_loader.h"

namespace editor {
namespace fs = std::filesystem;
namespace {

// A .lvl is text, a .dat at most the largest level file the game reads.
bool ReadFileBytes(const std::string& path, bool source, std::vector<uint8_t>& bytes, std::string& error) {
  // The reader's reason lacks the path, so it is kept apart and joined to it below.
  std::string reason;
  if (ReadInputFile(path, source ? kMaxTextFileBytes : kMaxLevelFileBytes, bytes, reason) == ReadOutcome::kRead)
    return true;
  error = path + ": " + reason;
  return false;
}

// The loader puts "assets\" before a relative name; an absolute path is
// opened as it stands.
std::string EnginePath(const fs::path& file) {
  // If the path cannot be made absolute it is passed on as given, and the loader then treats it as
  // relative.
  std::error_code ec;
  fs::path p = fs::absolute(file, ec);
  return ec ? file.string() : p.string();
}

// Asks the loader for a verdict through the report; a refusal hands back the report's reason.
bool CheckFile(const fs::path& file, std::string& reason) {
  LevelLoadReport report = {};
  const std::string path = EnginePath(file);
  if (ReadLevel(path.c_str(), -1, -1, 0, &report)) return true;
  reason = report.reason;
  return false;
}

}  // namespace

// The dot counts as part of the extension, so "a.LVL" is a source, while a file named just ".lvl"
// has no extension and counts as a level file.
bool IsSourcePath(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // tolower is undefined for negative values, so bytes above 127 go through unsigned char first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".lvl";
}

bool CheckLevelBytes(const std::vector<uint8_t>& bytes, std::string& reason) {
  // The loader reads files: the bytes go to one in a private folder.
  TemporaryFile file(bytes);
  if (file.path().empty()) {
    reason = "cannot write a file to check";
    return false;
  }
  // The temporary file object has to outlive this call, because the loader opens it by path.
  return CheckFile(file.path(), reason);
}

bool OpenLevelFile(const std::string& path, LevelData& level, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, IsSourcePath(path), bytes, error)) return false;
  std::string reason;
  if (IsSourcePath(path)) {
    std::vector<uint8_t> built;
    LevelSourceError e;
    if (!ParseLevelSource(std::string(bytes.begin(), bytes.end()), built, e)) {
      error = path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
      return false;
    }
    // From here on both kinds of input are level file bytes, so the parse below needs no second
    // case.
    bytes.swap(built);
    if (!CheckLevelBytes(bytes, reason)) {
      error = path + ": rejected: " + reason;
      return false;
    }
  } else if (!CheckLevelBytes(bytes, reason)) {  // the bytes read, not the file again
    error = path + ": rejected: " + reason;
    return false;
  }
  // Parsing fills a local level that is moved out on success, so a parse that fails halfway cannot
  // leave the caller's level half changed.
  LevelData read;
  if (!ParseLevelBytes(bytes, read, reason)) {
    error = path + ": " + reason;
    return false;
  }
  level = std::move(read);
  return true;
}

bool LevelSourceText(const LevelData& level, std::string& text, std::string& error) {
  return DumpLevelFile(SerializeLevel(level), text, error);
}

// Goes through the source text instead of returning SerializeLevel directly, so a level that the
// source format cannot express fails here. The error carries a line and column of the generated
// text, without a path; SaveLevelFile adds that.
bool BuildLevelFileBytes(const LevelData& level, std::vector<uint8_t>& bytes, std::string& error) {
  std::string text;
  if (!LevelSourceText(level, text, error)) return false;
  LevelSourceError e;
  if (!ParseLevelSource(text, bytes, e)) {
    error = "line " + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
    return false;
  }
  return true;
}

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                        const FileCheck& check) {
  // Tells a refusal by the check from a failure to write, since WriteOutputFile reports both as
  // false and the message differs.
  bool checkRefused = false;
  const WrittenFileCheck seen = [&](const std::string& written, std::string& why) {
    checkRefused = !check(written, why);
    return !checkRefused;
  };
  std::string reason;
  // The wrapper is passed only when a check was given: calling an empty std::function throws.
  if (WriteOutputFile(path, bytes, reason, check ? seen : WrittenFileCheck{})) return true;
  error = checkRefused ? "not saved: the game would reject " + path + ": " + reason
                       : "cannot save " + path + ": " + reason;
  return false;
}

bool SaveLevelFile(const std::string& path, const LevelData& level, std::string& error) {
  std::vector<uint8_t> bytes;
  if (IsSourcePath(path)) {
    std::string text;
    // The same string receives the reason and is then prefixed with the path. A source save asks
    // for no verdict from the loader, so a level the game would refuse can still be kept as text.
    if (!LevelSourceText(level, text, error)) {
      error = "cannot save " + path + ": " + error;
      return false;
    }
    bytes.assign(text.begin(), text.end());
  } else {
    std::string reason;
    if (!BuildLevelFileBytes(level, bytes, reason)) {
      error = "cannot save " + path + ": " + reason;
      return false;
    }
    // The new file is checked where it lies, before it replaces the old one.
    return WriteFileReplacing(path, bytes, error, [](const std::string& written, std::string& why) {
      return CheckFile(written, why);
    });
  }
  return WriteFileReplacing(path, bytes, error);
}

}  // namespace editor
