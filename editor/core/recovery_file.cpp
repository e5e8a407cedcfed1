/*
 * Turns an editor's unsaved work into one byte string and back. The bytes are the magic line, a
 * "saved" line, a "path" line and then the serialized level, with no length stored anywhere.
 * Reading takes the text lines off the front in that order and hands whatever is left to
 * ParseLevelBytes, so a change to the head must be made in both functions.
 */
#include "editor/core/recovery_file.h"

#include <charconv>
#include <cstring>

namespace editor {
namespace {

constexpr char kMagic[] = "MUROK-EDIT-RECOVERY 1\n";

// The text up to the next newline from at, moving at past it; false at the end.
bool TakeLine(const std::vector<uint8_t>& bytes, size_t& at, std::string& line) {
  for (size_t i = at; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    line.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(i));
    at = i + 1;
    return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> RecoveryFileBytes(const Recovery& r) {
  const std::string head = std::string(kMagic) + "saved " + std::to_string(r.savedAt) + "\npath " + r.path + "\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  const std::vector<uint8_t> level = SerializeLevel(r.level);
  bytes.insert(bytes.end(), level.begin(), level.end());
  return bytes;
}

bool ParseRecoveryFile(const std::vector<uint8_t>& bytes, Recovery& r, std::string& error) {
  const size_t magic = std::strlen(kMagic);
  // The size test comes first, so that memcmp never reads past a short buffer.
  if (bytes.size() < magic || std::memcmp(bytes.data(), kMagic, magic) != 0) {
    error = "not a recovery file of murok-edit";
    return false;
  }
  size_t at = magic;
  std::string saved, path;
  if (!TakeLine(bytes, at, saved) || saved.rfind("saved ", 0) != 0 || !TakeLine(bytes, at, path) ||
      path.rfind("path ", 0) != 0) {
    error = "the recovery file's head is cut";
    return false;
  }
  // Filled in aside: r keeps its old value unless every part parses.
  Recovery read;
  const char* first = saved.data() + 6;
  const char* last = saved.data() + saved.size();
  const auto [end, ec] = std::from_chars(first, last, read.savedAt);
  // from_chars stops at the first character that is no digit, so "12x" yields 12 with end before
  // last and is refused.
  if (ec != std::errc() || end != last) {
    error = "the recovery file's time is no number";
    return false;
  }
  read.path = path.substr(5);
  const std::vector<uint8_t> level(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  if (!ParseLevelBytes(level, read.level, error)) {
    error = "the recovered level: " + error;
    return false;
  }
  r = std::move(read);
  return true;
}

}  // namespace editor
