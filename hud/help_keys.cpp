// Help texts built from the platform's key labels (ASCII names, fixed buffers).
#include "hud/help_keys.h"

#include "app/launch_options.h"
#include "platform/platform.h"

namespace {
// Virtual keys the engine reads for the actions the texts name.
constexpr int kVkW = 0x57, kVkA = 0x41, kVkS = 0x53, kVkD = 0x44, kVkShift = 0x10, kVkE = 0x45;
constexpr int kVkC = 0x43, kVkM = 0x4D, kVkF12 = 0x7B, kVkEsc = 0x1B;

// A line of at most 39 characters (the frame is 40 wide); more is cut.
struct Line {
  char text[40];
  int length;
};

void Add(Line& line, const char* part) {
  for (int i = 0; part[i] != 0 && line.length < static_cast<int>(sizeof line.text) - 1; ++i)
    line.text[line.length++] = part[i];
  line.text[line.length] = 0;
}

bool OneCharacter(const char* s) { return s[0] != 0 && s[1] == 0; }

Line gMove, gAction, gPrompt, gMenuItem;
}  // namespace

const char* HelpMoveLine() {
  gMove = {};
  const char* keys[4] = {PlatformKeyLabel(kVkW), PlatformKeyLabel(kVkA), PlatformKeyLabel(kVkS),
                         PlatformKeyLabel(kVkD)};
  // Four letters stand together ("WASD"); longer names are parted with '/'.
  const bool letters = OneCharacter(keys[0]) && OneCharacter(keys[1]) && OneCharacter(keys[2]) && OneCharacter(keys[3]);
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !letters) Add(gMove, "/");
    Add(gMove, keys[i]);
  }
  Add(gMove, ": Move / Strafe | ");
  Add(gMove, PlatformKeyLabel(kVkShift));
  Add(gMove, ": Run");
  return gMove.text;
}

const char* HelpActionLine() {
  gAction = {};
  const struct {
    int key;
    const char* what;
  } parts[] = {{kVkE, ":Use "}, {kVkC, ":Scene "}, {kVkM, ":Map "}, {kVkF12, ":Shot "},
                 // Esc opens the pause menu; the classic help bar has always called it Exit.
                 {kVkEsc, ModernRules() ? ":Menu" : ":Exit"}};
  for (const auto& p : parts) {
    Add(gAction, PlatformKeyLabel(p.key));
    Add(gAction, p.what);
  }
  return gAction.text;
}

const char* UsePromptText(int facing) {
  gPrompt = {};
  Add(gPrompt, "[");
  Add(gPrompt, PlatformKeyLabel(kVkE));
  Add(gPrompt, facing == 1 ? "] - Door" : "] - Enter Portal");
  return gPrompt.text;
}

const char* PauseMenuItemText(int item, const char* text) {
  gMenuItem = {};
  Add(gMenuItem, "[");
  Add(gMenuItem, PlatformKeyLabel('0' + item));  // the menu's items are the digit keys' actions
  Add(gMenuItem, "] ");
  Add(gMenuItem, text);
  return gMenuItem.text;
}
