// Pad buttons, sticks and triggers as the engine's virtual keys.
#include "platform/input/pad_map.h"

#include <cstring>

namespace {
// In the order of PadButton, as the enum value is the index; a missing entry would be null and
// reach strcmp in PadButtonByName.
constexpr const char* kButtonNames[kPadButtonCount] = {
    "a",     "b",         "x",          "y",            "back",          "guide", "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr const char* kAxisNames[kPadAxisCount] = {"leftx", "lefty", "rightx", "righty", "lefttrigger",
                                                   "righttrigger"};

constexpr uint8_t kVkEsc = 0x1B, kVkShift = 0x10, kVkControl = 0x11, kVkE = 0x45;
constexpr uint8_t kVkW = 0x57, kVkS = 0x53, kVkA = 0x41, kVkD = 0x44, kVkLeft = 0x25, kVkRight = 0x27;

// Weapons 0..2 give '1'..'3', the engine keys of knife, pistol and shotgun in kKeyActions.
uint8_t WeaponKey(int weapon) { return static_cast<uint8_t>('1' + weapon); }

// The key a button stands for while it is held, decided as it goes down.
uint8_t KeyOfButton(int button, const PadContext& context) {
  switch (button) {
    case kPadA: return kVkE;
    case kPadB:
    case kPadBack:
    case kPadStart: return kVkEsc;
    case kPadLeftStick: return kVkShift;
    default: break;
  }
  if (context.menuOpen) return 0;  // in the menu the weapon keys would be its items
  switch (button) {
    case kPadX: return WeaponKey(1);
    case kPadY: return WeaponKey(2);
    // Steps back with wrap-around: from the knife (0), or with no weapon (-1), to the shotgun (2).
    case kPadLeftShoulder: return WeaponKey(context.weapon <= 0 ? 2 : context.weapon - 1);
    case kPadRightShoulder: return WeaponKey(context.weapon >= 2 || context.weapon < 0 ? 0 : context.weapon + 1);
    default: return 0;
  }
}

// A trigger with a press point above its release point.
bool TriggerHeld(int value, bool wasHeld) { return wasHeld ? value >= kTriggerRelease : value >= kTriggerPress; }

// An unset choice (0) counts as item 1, so the first press down gives 2 and the first press up
// wraps to 5.
int StepChoice(int choice, int step) {
  int c = (choice < 1 ? 1 : choice) + step;
  if (c < 1) c = kPauseMenuItems;
  if (c > kPauseMenuItems) c = 1;
  return c;
}

// Each axis is tested alone, so a diagonal push holds two keys at once. Up is negative, hence W
// below zero.
bool StickHolds(const PadState& s, int key) {
  switch (key) {
    case kVkW: return s.axes[kPadLeftY] < -kLeftStickDeadZone;
    case kVkS: return s.axes[kPadLeftY] > kLeftStickDeadZone;
    case kVkA: return s.axes[kPadLeftX] < -kLeftStickDeadZone;
    case kVkD: return s.axes[kPadLeftX] > kLeftStickDeadZone;
    case kVkLeft: return s.axes[kPadRightX] < -kRightStickDeadZone;
    case kVkRight: return s.axes[kPadRightX] > kRightStickDeadZone;
    default: return false;
  }
}
}  // namespace

const char* PadButtonName(int button) {
  return button >= 0 && button < kPadButtonCount ? kButtonNames[button] : nullptr;
}
const char* PadAxisName(int axis) { return axis >= 0 && axis < kPadAxisCount ? kAxisNames[axis] : nullptr; }
// The match is exact, letter case included; name must not be null.
int PadButtonByName(const char* name) {
  for (int b = 0; b < kPadButtonCount; ++b)
    if (std::strcmp(name, kButtonNames[b]) == 0) return b;
  return -1;
}
int PadAxisByName(const char* name) {
  for (int a = 0; a < kPadAxisCount; ++a)
    if (std::strcmp(name, kAxisNames[a]) == 0) return a;
  return -1;
}

void PadUpdate(PadMapper& mapper, int slot, const PadState& state, const PadContext& context) {
  if (slot < 0 || slot >= kMaxPads) return;
  PadSlot& pad = mapper.pads[slot];
  // A newly connected slot starts with nothing held, so a button already down in its first state
  // counts as a fresh press.
  if (!pad.connected) pad = PadSlot {};
  pad.connected = true;

  if (!context.menuOpen) mapper.menuChoice = 0;
  for (int b = 0; b < kPadButtonCount; ++b) {
    // Only the press picks the key, which then stays until release. Right shoulder with the knife
    // holds '2'; picking again once the pistol is in hand would run on to '3'.
    bool down = state.buttons[b] && !pad.state.buttons[b];
    if (!state.buttons[b]) pad.buttonKey[b] = 0;
    if (!down) continue;
    pad.buttonKey[b] = KeyOfButton(b, context);
    if (!context.menuOpen) continue;
    if (b == kPadDpadUp) mapper.menuChoice = StepChoice(mapper.menuChoice, -1);
    if (b == kPadDpadDown) mapper.menuChoice = StepChoice(mapper.menuChoice, +1);
    // Replaces the use key with the item's digit. A comes before the D-pad in the loop, so a D-pad
    // press in the same update moves the choice only afterwards.
    if (b == kPadA) pad.buttonKey[b] = static_cast<uint8_t>('0' + (mapper.menuChoice < 1 ? 1 : mapper.menuChoice));
  }
  // Press is 3854 and release 2569: a trigger at 3000 stays held but does not start a press.
  pad.fireHeld = TriggerHeld(state.axes[kPadRightTrigger], pad.fireHeld);
  pad.runHeld = TriggerHeld(state.axes[kPadLeftTrigger], pad.runHeld);
  // Stored last, because the loop above compares against the previous state to find presses.
  pad.state = state;
}

void PadDisconnect(PadMapper& mapper, int slot) {
  if (slot >= 0 && slot < kMaxPads) mapper.pads[slot] = PadSlot {};
}

bool PadHoldsKey(const PadMapper& mapper, int key) {
  for (const PadSlot& pad : mapper.pads) {
    if (!pad.connected) continue;
    if (StickHolds(pad.state, key)) return true;
    if (key == kVkControl && pad.fireHeld) return true;
    if (key == kVkShift && pad.runHeld) return true;
    // 0 marks a button that holds no key, so it must not match a query for key 0.
    for (uint8_t k : pad.buttonKey)
      if (k != 0 && k == key) return true;
  }
  return false;
}

bool AnyPadConnected(const PadMapper& mapper) {
  for (const PadSlot& pad : mapper.pads)
    if (pad.connected) return true;
  return false;
}
