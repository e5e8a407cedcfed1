/*
 * Opens and saves levels, either as built level files or, when the extension is .lvl, as source
 * text. Opening builds source into bytes, lets the engine's loader judge the result, and only then
 * parses it into a LevelData. Saving goes the other way and ends in one shared writer, which fills
 * a temporary file beside the target and renames it over the target once it is complete. Failures
 * return false with the reason in a string.
 */
#include "editor/core/level_files.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "tools/levelsrc/level_source.h"
#include "world/level_loader.h"

namespace editor {
namespace fs = std::filesystem;
namespace {

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// A name beside the target that no other save of this process uses.
fs::path TemporaryPathFor(const fs::path& target) {
  // The process id keeps two running editors apart, and the atomic counter keeps threads apart.
  // The suffix is appended to the whole name, so "a.dat" becomes "a.dat.save-812-0.tmp" in the
  // same folder, and the later rename does not cross volumes.
  static std::atomic<unsigned> counter{0};
  fs::path p = target;
  p += ".save-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++) + ".tmp";
  return p;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened: " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end sets only the eof and fail bits; bad means the read itself broke off.
  if (in.bad()) {
    error = path + ": read failed";
    return false;
  }
  return true;
}

// Writes (and with sync, flushes to the disk); false with the system's reason.
bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, bool sync, std::string& error) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The flush must precede the sync, which works on the descriptor and does not see bytes still in
  // the stdio buffer.
  ok = ok && std::fflush(f) == 0;
#ifdef _WIN32
  ok = ok && (!sync || _commit(_fileno(f)) == 0);
#else
  ok = ok && (!sync || fsync(fileno(f)) == 0);
#endif
  // Read before fclose, which may overwrite errno.
  if (!ok) error = std::strerror(errno);
  // Closing can fail too, and then the file does not count as written; an earlier error keeps its
  // own message.
  if (std::fclose(f) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

// The loader puts "assets\" before a relative name; an absolute path is
// opened as it stands.
std::string EnginePath(const fs::path& file) {
  std::error_code ec;
  fs::path p = fs::absolute(file, ec);
  return ec ? file.string() : p.string();
}

bool CheckFile(const fs::path& file, std::string& reason) {
  LevelLoadReport report = {};
  const std::string path = EnginePath(file);
  if (LoadLevelReported(path.c_str(), -1, -1, 0, &report, 0)) return true;
  reason = report.reason;
  return false;
}

}  // namespace

bool IsSourcePath(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // The cast matters: tolower is undefined for negative values, which a plain char may hold.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".lvl";
}

bool CheckLevelBytes(const std::vector<uint8_t>& bytes, std::string& reason) {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = ".";
  const fs::path file = TemporaryPathFor(dir / "murok-edit-check.dat");
  std::string error;
  // A scratch file: it need not reach the disk.
  if (!WriteBytes(file, bytes, false, error)) {
    reason = "cannot write a file to check: " + error;
    return false;
  }
  const bool ok = CheckFile(file, reason);
  // Removed whether accepted or rejected; a failure to remove does not change the verdict.
  fs::remove(file, ec);
  return ok;
}

bool OpenLevelFile(const std::string& path, LevelData& level, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  std::string reason;
  if (IsSourcePath(path)) {
    std::vector<uint8_t> built;
    LevelSourceError e;
    if (!ParseLevelSource(std::string(bytes.begin(), bytes.end()), built, e)) {
      error = path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
      return false;
    }
    bytes.swap(built);
    // The built bytes exist only in memory and the loader takes a path, so they go through a
    // scratch file. A level file already on disk is checked where it lies.
    if (!CheckLevelBytes(bytes, reason)) {
      error = path + ": rejected: " + reason;
      return false;
    }
  } else if (!CheckFile(path, reason)) {
    error = path + ": rejected: " + reason;
    return false;
  }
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

// Goes through the source text and back instead of returning the serialized bytes, so a level that
// the text form cannot carry fails here. The line and column in the error refer to that generated
// text.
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
  const fs::path target(path);
  const fs::path temporary = TemporaryPathFor(target);
  std::string reason;
  std::error_code ec;
  if (!WriteBytes(temporary, bytes, true, reason)) {
    fs::remove(temporary, ec);
    error = "cannot save " + path + ": " + reason;
    return false;
  }
  // An empty check skips this step.
  if (check && !check(temporary.string(), reason)) {
    fs::remove(temporary, ec);
    error = "not saved: the game would reject " + path + ": " + reason;
    return false;
  }
  // The old file is untouched up to here, so a failed write or check costs only the temporary
  // file.
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    error = "cannot save " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool SaveLevelFile(const std::string& path, const LevelData& level, std::string& error) {
  std::vector<uint8_t> bytes;
  // Source text is written without the loader's check; that verdict comes when the file is opened
  // again.
  if (IsSourcePath(path)) {
    std::string text;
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
