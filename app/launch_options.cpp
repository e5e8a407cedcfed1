// The project file and the command line: game mode, HUD switch, level path.
#include "app/launch_options.h"

#include "app/engine_state.h"
#include "game/weapons.h"
#include "platform/platform.h"

namespace {
// Text after the first 1023 bytes of the project file is not searched.
constexpr uint32_t kProjectTextLimit = 1023;
// A path of 258 bytes still leaves room for its terminator in the 260-byte field.
constexpr int kMaxPathBytes = kLaunchLevelPathSize - 2;  // 258

// Only the 26 ASCII capitals fold; Cyrillic bytes compare as they are.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c; }

// The program name: quoted up to the closing quote, else up to the first
// space (a tab does not end it). Returns where the arguments begin.
const char* SkipProgramName(const char* p, bool* haveArgument) {
  *haveArgument = false;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
  } else {
    while (*p != '\0' && *p != ' ') ++p;
  }
  if (*p == '\0') return p;
  *haveArgument = true;
  return p + 1;
}
}  // namespace

// Tries a match at each start position in turn. Empty or null text gives 0 whatever the word; word
// itself must not be null.
int ContainsNoCase(const char* text, const char* word) {
  if (text == nullptr || text[0] == '\0') return 0;
  for (const char* start = text;; ++start) {
    const char* t = start;
    const char* w = word;
    while (*w != '\0' && *t != '\0' &&
           Fold(static_cast<unsigned char>(*t)) == Fold(static_cast<unsigned char>(*w))) {
      ++t;
      ++w;
    }
    // Tested before the end of the text, so a match that finishes on the text's last character
    // counts.
    if (*w == '\0') return 1;
    if (*start == '\0') return 0;
  }
}

void ApplyAdventurePreset() {
  GameSettings& s = gEngine.settings;
  s.weaponsEnabled = 0;
  s.weaponsShown = 0;
  SelectWeapon(-1);
  s.crosshairShown = 0;
}

void ApplyActionPreset() {
  GameSettings& s = gEngine.settings;
  s.weaponsEnabled = 1;
  s.weaponsShown = 1;
  SelectWeapon(1);
  s.crosshairShown = 1;
}

int HasLaunchWord(const char* line, const char* word) {
  if (line == nullptr) return 0;
  bool haveArgument = false;
  const char* p = SkipProgramName(line, &haveArgument);
  while (haveArgument) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return 0;
    // One argument: up to the closing quote when quoted, else up to a space or tab.
    const bool quoted = *p == '"';
    if (quoted) ++p;
    const char* w = word;
    bool same = true;
    for (; *p != '\0' && (quoted ? *p != '"' : (*p != ' ' && *p != '\t')); ++p) {
      if (*w == '\0' || Fold(static_cast<unsigned char>(*p)) != Fold(static_cast<unsigned char>(*w))) same = false;
      if (*w != '\0') ++w;
    }
    if (same && *w == '\0') return 1;
    if (quoted && *p == '"') ++p;
  }
  return 0;
}

int ModernRules() { return gEngine.settings.rules == kRulesModern ? 1 : 0; }

void ReadProjectFile() {
  PlatformHandle file = PlatformOpenFileForReading("project.murokproj");
  if (file == kNoHandle) return;
  char text[kProjectTextLimit + 1];
  uint32_t count = 0;
  PlatformReadFile(file, text, kProjectTextLimit, &count);  // only the count matters
  PlatformCloseFile(file);
  if (count == 0) return;
  if (count > kProjectTextLimit) count = kProjectTextLimit;
  text[count] = '\0';
  if (ContainsNoCase(text, "GameMode=0") || ContainsNoCase(text, "ShowWeapons=0")) {
    ApplyAdventurePreset();
  } else if (ContainsNoCase(text, "GameMode=1")) {
    ApplyActionPreset();
  }
  // A level pack asks for the modern rules; nothing else changes the default.
  if (ContainsNoCase(text, "Rules=modern")) gEngine.settings.rules = kRulesModern;
}

void ParseCommandLine() {
  char* path = gEngine.LaunchLevelPath;
  path[0] = '\0';
  const char* line = PlatformCommandLine();
  if (line == nullptr) return;

  bool haveArgument = false;
  const char* p = SkipProgramName(line, &haveArgument);

  if (haveArgument) {
    while (*p == ' ' || *p == '\t') ++p;
    bool quoted = false;
    if (*p == '"') {
      ++p;
      quoted = true;
    }
    int n = 0;
    bool tooLong = false;
    while (*p != '\0' && *p != '"' && (quoted || (*p != ' ' && *p != '\t'))) {
      if (n == kMaxPathBytes) {
        tooLong = true;
        break;
      }
      path[n++] = *p++;
    }
    path[n] = '\0';
    if (tooLong) path[0] = '\0';
    // A dash starts an option, not a level path, unless it is the editor's preview argument.
    if (path[0] == '-') {
      static const char kPreview[] = "--preview:";
      for (int i = 0; i < 10; ++i) {
        if (path[i] != kPreview[i]) {
          path[0] = '\0';
          break;
        }
      }
    }
  }

  if (ContainsNoCase(line, "noweapons")) ApplyAdventurePreset();
  if (ContainsNoCase(line, "adventure")) ApplyAdventurePreset();
  if (ContainsNoCase(line, "action")) ApplyActionPreset();
  if (ContainsNoCase(line, "debug-hud")) gEngine.settings.infoHud = 1;
  if (ContainsNoCase(line, "clean-hud")) gEngine.settings.infoHud = 0;
  // Whole words only, unlike the words above: a folder named "modern" on the
  // program's path must not change the rules. "classic" wins.
  if (HasLaunchWord(line, "modern")) gEngine.settings.rules = kRulesModern;
  if (HasLaunchWord(line, "classic")) gEngine.settings.rules = kRulesClassic;
}
