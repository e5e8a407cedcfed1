// What a game pad does: its buttons and sticks turned into the virtual keys
// the engine reads, the same way on every backend (SDL, XInput, the browser,
// the headless runner's scripts). Twin-stick layout:
//
//   left stick     walk and strafe          right stick   turn
//   right trigger  fire                     left trigger or left stick press   run
//   A              use; in the pause menu, choose the marked item
//   B, Back, Start pause menu (open and close)
//   X, Y           pistol, shotgun          shoulders     previous, next weapon
//   D-pad up/down  move the pause menu's choice
#pragma once
#include <cstdint>

// In the order and with the names of SDL's game controller API.
enum PadButton : int {
  kPadA, kPadB, kPadX, kPadY, kPadBack, kPadGuide, kPadStart, kPadLeftStick, kPadRightStick,
  kPadLeftShoulder, kPadRightShoulder, kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight,
  kPadButtonCount
};
enum PadAxis : int { kPadLeftX, kPadLeftY, kPadRightX, kPadRightY, kPadLeftTrigger, kPadRightTrigger, kPadAxisCount };

const char* PadButtonName(int button);  // "a", "leftshoulder", "dpup"...
const char* PadAxisName(int axis);      // "leftx", "righttrigger"...
int PadButtonByName(const char* name);  // -1 if none
int PadAxisByName(const char* name);    // -1 if none

// Sticks -32768..32767 (y grows downwards), triggers 0..32767.
struct PadState {
  bool buttons[kPadButtonCount];
  int16_t axes[kPadAxisCount];
};

// Dead zones of the sticks and the trigger's press and release points, in
// the units above: the values XInput recommends (7849 and 8689 of 32767,
// a trigger pressed at 30 of 255), with the trigger let go again below 20
// of 255 so a trigger resting near its point does not fire again and again.
constexpr int kLeftStickDeadZone = 7849;
constexpr int kRightStickDeadZone = 8689;
constexpr int kTriggerPress = 30 * 32767 / 255;
constexpr int kTriggerRelease = 20 * 32767 / 255;

// What the game shows when a button goes down: a button means another key
// in the pause menu, and the shoulders step from the weapon in hand.
struct PadContext {
  bool menuOpen;
  int weapon;  // -1 none, 0 knife, 1 pistol, 2 shotgun
};

constexpr int kMaxPads = 4;
constexpr int kPauseMenuItems = 5;

struct PadSlot {
  bool connected;
  PadState state;
  uint8_t buttonKey[kPadButtonCount];  // the key a held button stands for, chosen as it went down
  bool fireHeld;                        // the right trigger past its press point
  bool runHeld;                         // the left trigger past its press point
};

struct PadMapper {
  PadSlot pads[kMaxPads];
  int menuChoice;  // 1..5, the pause menu item A chooses; 0 before the menu was opened with a pad
};

// A pad's whole state as the backend reads it, every time it drains its
// events (also when nothing changed, so the menu's choice follows the game).
// Connects the slot if needed.
void PadUpdate(PadMapper& mapper, int slot, const PadState& state, const PadContext& context);
// The pad is gone: whatever it held is let go.
void PadDisconnect(PadMapper& mapper, int slot);
// Whether any connected pad holds the virtual key.
bool PadHoldsKey(const PadMapper& mapper, int virtualKey);
bool AnyPadConnected(const PadMapper& mapper);
