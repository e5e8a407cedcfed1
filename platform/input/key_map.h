// The player's key map: which keys stand for each action of the game, read
// from keys.txt (ACTION = KEY [KEY] lines), and the engine's view of it.
//
// The engine polls fixed virtual keys. Each action has one engine key that
// only it reads (W for forward, Ctrl for fire...); a key the map binds to an
// action holds that engine key. With the default map every engine key reads
// exactly as the keyboard does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KeyAction {
  const char* name;       // the word in keys.txt
  uint8_t engineKey;      // the virtual key the engine reads for it alone
  uint8_t defaults[2];    // the keys of the default map (0: none)
  const char* summary;    // what it does, for `murok --keys` and the README
};

inline constexpr KeyAction kKeyActions[] = {
    {"forward", 0x57, {0x57, 0x26}, "walk forward"},
    {"back", 0x53, {0x53, 0x28}, "walk back"},
    {"strafeLeft", 0x41, {0x41, 0}, "strafe left"},
    {"strafeRight", 0x44, {0x44, 0}, "strafe right"},
    {"turnLeft", 0x25, {0x25, 0}, "turn left"},
    {"turnRight", 0x27, {0x27, 0}, "turn right"},
    {"use", 0x45, {0x45, 0x20}, "use: doors, switches, portals"},
    {"run", 0x10, {0x10, 0}, "run (held)"},
    {"fire", 0x11, {0x20, 0x11}, "fire (the left mouse button always fires)"},
    {"knife", 0x31, {0x31, 0}, "knife; pause menu 1: continue"},
    {"pistol", 0x32, {0x32, 0}, "pistol; pause menu 2: weapons on/off"},
    {"shotgun", 0x33, {0x33, 0}, "shotgun; pause menu 3: interface"},
    {"menuRestart", 0x34, {0x34, 0}, "pause menu 4: restart"},
    {"menuExit", 0x35, {0x35, 0}, "pause menu 5: exit"},
    {"pause", 0x1B, {0x1B, 0}, "pause menu"},
    {"restart", 0x52, {0x52, 0}, "restart after death"},
    {"scene", 0x43, {0x43, 0}, "play the level's scene"},
    {"skip", 0x09, {0x09, 0}, "skip the scene"},
    {"minimap", 0x4D, {0x4D, 0}, "minimap on/off"},
    {"hud", 0x70, {0x70, 0x48}, "information HUD on/off"},
    {"flashlight", 0x46, {0x46, 0}, "flashlight on/off"},
    {"lighting", 0x4C, {0x4C, 0}, "lighting mode"},
    {"screenshot", 0x7B, {0x7B, 0}, "save screenshot.bmp"},
};
inline constexpr int kKeyActionCount = static_cast<int>(sizeof kKeyActions / sizeof kKeyActions[0]);

// The keys bound to each action, in kKeyActions' order (0: none).
struct KeyMap {
  uint8_t keys[kKeyActionCount][2];
};

constexpr KeyMap DefaultKeyMap() {
  KeyMap map {};
  for (int a = 0; a < kKeyActionCount; ++a) {
    map.keys[a][0] = kKeyActions[a].defaults[0];
    map.keys[a][1] = kKeyActions[a].defaults[1];
  }
  return map;
}
// The index in kKeyActions of an action word, -1 if none.
int FindKeyAction(const std::string& name);
// The virtual key of a key name ("W", "Up", "Space", "F1"; letter case aside), 0 if none.
int KeyByName(const std::string& name);
// The name of a virtual key ("W", "Up"), or null for a key without one.
const char* KeyName(int virtualKey);

struct KeyMapError {
  int line;
  int column;
  std::string message;
};
// Reads keys.txt text over map: every good line sets its action, every bad
// one is reported (line and column from 1) and changes nothing.
void ParseKeyMap(const std::string& text, KeyMap& map, std::vector<KeyMapError>& errors);
// The map as keys.txt lines, one per action, with what the action does.
std::string FormatKeyMap(const KeyMap& map);
// The keys of one action as the help texts show them ("W/Up"), "-" when unbound.
std::string ActionKeysLabel(const KeyMap& map, int action);

// Whether the engine's virtual key reads as held, given the keyboard's keys.
bool EngineKeyHeld(const KeyMap& map, int virtualKey, bool (*keyboardHeld)(int virtualKey));
