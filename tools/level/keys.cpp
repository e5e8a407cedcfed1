// murok-level keys FILE: checks a player's key map (keys.txt) as the game
// reads it and names every bad line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input/key_map.h"
#include "tools/level/commands.h"
#include "tools/level/file_io.h"

namespace {

// Checks a key map by running it through ParseKeyMap and printing the errors that come back.
// RunKeys accepts a single name, reads the file whole within the text bound, parses it over the
// default map and derives the exit status from whether the error list is empty. The resulting map
// itself is not used further.
void KeysHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level keys FILE\n"
               "\n"
               "Checks a key map (the game folder's keys.txt) as the game reads it: lines\n"
               "ACTION = KEY [KEY], '#' starts a comment. Prints \"FILE: ok\", or one line\n"
               "FILE:LINE:COLUMN: message for each unknown action or key or malformed line\n"
               "(the game leaves such lines out and keeps the default keys of their action).\n"
               "\n"
               "Actions:");
  for (const KeyAction& a : kKeyActions) std::fprintf(out, " %s", a.name);
  std::fprintf(out,
               "\n"
               "Keys: A to Z, 0 to 9, F1 to F12, Num0 to Num9, Up Down Left Right Space Enter Tab\n"
               "Esc Shift Ctrl Alt Backspace Insert Delete Home End PageUp PageDown Pause CapsLock\n"
               "(letter case aside). `murok --keys` prints the map in force.\n"
               "\n"
               "Exit status: 0 when every line is good, 1 when any is not, 2 on a usage\n"
               "error or when FILE cannot be read.\n");
}

int RunKeys(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      KeysHelp(stdout);
      return kExitOk;
    }
    // A lone "-" passes as a file name, while a second name is refused because file is already
    // filled. An empty argument leaves file empty and ends in the message about a missing key map.
    if ((a[0] == '-' && a[1] != 0) || !file.empty()) {
      std::fprintf(stderr, "murok-level keys: unexpected argument '%s'\n\n", a);
      KeysHelp(stderr);
      return kExitUsage;
    }
    file = a;
  }
  if (file.empty()) {
    std::fprintf(stderr, "murok-level keys: no key map given\n\n");
    KeysHelp(stderr);
    return kExitUsage;
  }
  std::vector<uint8_t> bytes;
  std::string readError;
  // Missing and refused files both exit with 2, so 1 is left to mean that the map was read and has
  // bad lines.
  if (ReadInputFile(file, kMaxTextFileBytes, bytes, readError) != ReadOutcome::kRead) {
    std::fprintf(stderr, "murok-level keys: %s: %s\n", file.c_str(), readError.c_str());
    return kExitUsage;
  }
  // Parsing starts from the defaults, in keeping with the help text: an action whose line is left
  // out keeps its default keys.
  KeyMap map = DefaultKeyMap();
  std::vector<KeyMapError> errors;
  ParseKeyMap(std::string(bytes.begin(), bytes.end()), map, errors);
  // Bad lines go to stderr in the order the parser stored them; the "ok" line goes to stdout.
  for (const KeyMapError& e : errors)
    std::fprintf(stderr, "%s:%d:%d: %s\n", file.c_str(), e.line, e.column, e.message.c_str());
  if (!errors.empty()) return kExitRejected;
  std::printf("%s: ok\n", file.c_str());
  return kExitOk;
}

}  // namespace

const LevelCommand kKeysCommand = {"keys", "check a player's key map (keys.txt)", RunKeys, KeysHelp};
