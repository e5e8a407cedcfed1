// The key map of keys.txt and how it turns the keyboard into the engine's keys.
#include "platform/input/key_map.h"

#include <algorithm>
#include <cctype>

namespace {
struct NamedKey {
  const char* name;
  uint8_t key;
};
// The keys every backend can tell apart, by the names a player writes.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", 0x08}, {"Tab", 0x09},      {"Enter", 0x0D},    {"Shift", 0x10},    {"Ctrl", 0x11},
    {"Alt", 0x12},       {"Pause", 0x13},    {"CapsLock", 0x14}, {"Esc", 0x1B},      {"Space", 0x20},
    {"PageUp", 0x21},    {"PageDown", 0x22}, {"End", 0x23},      {"Home", 0x24},     {"Left", 0x25},
    {"Up", 0x26},        {"Right", 0x27},    {"Down", 0x28},     {"Insert", 0x2D},   {"Delete", 0x2E},
    {"Num0", 0x60},      {"Num1", 0x61},     {"Num2", 0x62},     {"Num3", 0x63},     {"Num4", 0x64},
    {"Num5", 0x65},      {"Num6", 0x66},     {"Num7", 0x67},     {"Num8", 0x68},     {"Num9", 0x69},
    {"F1", 0x70},        {"F2", 0x71},       {"F3", 0x72},       {"F4", 0x73},       {"F5", 0x74},
    {"F6", 0x75},        {"F7", 0x76},       {"F8", 0x77},       {"F9", 0x78},       {"F10", 0x79},
    {"F11", 0x7A},       {"F12", 0x7B},
};
// Single letters and digits are their own names.
constexpr char kLetterNames[] = "A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0Q\0R\0S\0T\0U\0V\0W\0X\0Y\0Z\0"
                                "0\0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0" "9";

bool SameWord(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

bool IsLetterOrDigit(int key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

bool Bound(const KeyMap& map, int action, int key) {
  return key != 0 && (map.keys[action][0] == key || map.keys[action][1] == key);
}

// A key that is no action's engine key reaches the engine as itself, unless
// it is a second default key (Up, Space, H) that the map took away from an
// action it has by default.
bool ReachesEngineAsItself(const KeyMap& map, int key) {
  if (key == 0) return true;  // no key; 0 marks an empty place in the tables
  for (int a = 0; a < kKeyActionCount; ++a) {
    const KeyAction& k = kKeyActions[a];
    if (k.engineKey == key) return false;
    if ((k.defaults[0] == key || k.defaults[1] == key) && !Bound(map, a, key)) return false;
  }
  return true;
}

// The engine reads this key for the action itself: a default key of the
// action that still reaches the engine as itself.
bool ReadByEngineForAction(const KeyMap& map, int action, int key) {
  const KeyAction& k = kKeyActions[action];
  return (k.defaults[0] == key || k.defaults[1] == key) && ReachesEngineAsItself(map, key);
}

struct Word {
  std::string text;
  int column;
};
}  // namespace

int FindKeyAction(const std::string& name) {
  for (int a = 0; a < kKeyActionCount; ++a)
    if (SameWord(name, kKeyActions[a].name)) return a;
  return -1;
}

int KeyByName(const std::string& name) {
  if (name.size() == 1) {
    int c = std::toupper(static_cast<unsigned char>(name[0]));
    return IsLetterOrDigit(c) ? c : 0;
  }
  for (const NamedKey& k : kNamedKeys)
    if (SameWord(name, k.name)) return k.key;
  return 0;
}

const char* KeyName(int key) {
  if (IsLetterOrDigit(key)) {
    int slot = key >= 'A' ? key - 'A' : 26 + key - '0';
    return kLetterNames + 2 * slot;
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  return nullptr;
}

void ParseKeyMap(const std::string& text, KeyMap& map, std::vector<KeyMapError>& errors) {
  int lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto report = [&](int column, const std::string& message) {
      errors.push_back({lineNumber, column, message});
    };

    // Words split at blanks and around '='; a '#' starts a comment.
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size() && line[i] != '#') {
      char c = line[i];
      if (c == ' ' || c == '\t') {
        ++i;
      } else if (c == '=') {
        words.push_back({"=", static_cast<int>(i) + 1});
        ++i;
      } else {
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' && line[i] != '#') ++i;
        words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
      }
    }
    if (words.empty()) continue;

    int action = FindKeyAction(words[0].text);
    if (words[0].text == "=") {
      report(words[0].column, "expected an action before '='");
      continue;
    }
    if (action < 0) {
      report(words[0].column, "unknown action '" + words[0].text + "'");
      continue;
    }
    if (words.size() < 2 || words[1].text != "=") {
      int column = words.size() < 2 ? static_cast<int>(line.size()) + 1 : words[1].column;
      report(column, "expected '=' after " + words[0].text);
      continue;
    }
    if (words.size() < 3) {
      report(static_cast<int>(line.size()) + 1, "expected one or two keys after '='");
      continue;
    }
    if (words.size() > 4) {
      report(words[4].column, "at most two keys for an action");
      continue;
    }
    uint8_t keys[2] = {0, 0};
    bool good = true;
    for (size_t k = 2; k < words.size(); ++k) {
      int key = KeyByName(words[k].text);
      if (key == 0) {
        report(words[k].column, "unknown key '" + words[k].text + "'");
        good = false;
      }
      keys[k - 2] = static_cast<uint8_t>(key);
    }
    if (!good) continue;
    if (keys[1] == keys[0]) keys[1] = 0;
    map.keys[action][0] = keys[0];
    map.keys[action][1] = keys[1];
  }
}

std::string ActionKeysLabel(const KeyMap& map, int action) {
  std::string label;
  for (uint8_t key : map.keys[action]) {
    const char* name = key != 0 ? KeyName(key) : nullptr;
    if (!name) continue;
    if (!label.empty()) label += '/';
    label += name;
  }
  return label.empty() ? "-" : label;
}

std::string FormatKeyMap(const KeyMap& map) {
  std::string out;
  for (int a = 0; a < kKeyActionCount; ++a) {
    std::string line = std::string(kKeyActions[a].name) + " =";
    for (uint8_t key : map.keys[a])
      if (key != 0 && KeyName(key)) line += std::string(" ") + KeyName(key);
    line.resize(std::max<size_t>(line.size(), 28), ' ');
    out += line + "# " + kKeyActions[a].summary + "\n";
  }
  return out;
}

bool EngineKeyHeld(const KeyMap& map, int key, bool (*keyboardHeld)(int)) {
  // An action's own engine key: held while a key bound to the action is,
  // leaving out the second default keys that still reach the engine as
  // themselves (the engine reads them for the action already).
  bool isEngineKey = false;
  bool held = false;
  for (int a = 0; a < kKeyActionCount; ++a) {
    if (kKeyActions[a].engineKey != key) continue;
    isEngineKey = true;
    for (uint8_t bound : map.keys[a])
      if (bound != 0 && (bound == key || !ReadByEngineForAction(map, a, bound)) && keyboardHeld(bound)) held = true;
  }
  if (isEngineKey) return held;
  return ReachesEngineAsItself(map, key) && keyboardHeld(key);
}
