// XInput pads on Windows, loaded at run time: where no XInput DLL is found
// the game plays on without pads. Their state goes to the one pad mapper.
#include <windows.h>
#include <xinput.h>

#include "platform/input/input_map.h"
#include "platform/win32/win32_pads.h"

namespace {
using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
GetStateFunction gGetState = nullptr;
bool gTriedToLoad = false;
DWORD gLastPoll = 0;
DWORD gLastAbsentPoll = 0;

// XInput's buttons in SDL's order (see PadButton); the guide button has none.
constexpr WORD kButtonBits[kPadButtonCount] = {
    XINPUT_GAMEPAD_A,          XINPUT_GAMEPAD_B,           XINPUT_GAMEPAD_X,         XINPUT_GAMEPAD_Y,
    XINPUT_GAMEPAD_BACK,       0,                          XINPUT_GAMEPAD_START,     XINPUT_GAMEPAD_LEFT_THUMB,
    XINPUT_GAMEPAD_RIGHT_THUMB, XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, XINPUT_GAMEPAD_DPAD_UP,
    XINPUT_GAMEPAD_DPAD_DOWN,  XINPUT_GAMEPAD_DPAD_LEFT,   XINPUT_GAMEPAD_DPAD_RIGHT};

void Load() {
  gTriedToLoad = true;
  for (const char* dll : {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}) {
    HMODULE module = LoadLibraryA(dll);
    if (!module) continue;
    gGetState = reinterpret_cast<GetStateFunction>(reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
    if (gGetState) return;
    FreeLibrary(module);
  }
}

// XInput's sticks point up for positive y; SDL's, which the layout uses, down.
int16_t Down(SHORT y) { return static_cast<int16_t>(y == -32768 ? 32767 : -y); }
int16_t Trigger(BYTE t) { return static_cast<int16_t>(t * 32767 / 255); }
}  // namespace

void Win32PollPads() {
  if (!gTriedToLoad) Load();
  if (!gGetState) return;
  // The main loop drains its messages every millisecond; pads are read
  // every 4 ms, and a slot without a pad (slow to ask) once a second.
  const DWORD now = GetTickCount();
  if (now - gLastPoll < 4) return;
  gLastPoll = now;
  const bool askAbsent = now - gLastAbsentPoll >= 1000;
  if (askAbsent) gLastAbsentPoll = now;
  const PadContext context = GamePadContext();
  for (int slot = 0; slot < kMaxPads; ++slot) {
    const bool known = GameInput().pads.pads[slot].connected;
    if (!known && !askAbsent) continue;
    XINPUT_STATE x {};
    if (gGetState(static_cast<DWORD>(slot), &x) != ERROR_SUCCESS) {
      if (known) PadDisconnect(GameInput().pads, slot);
      continue;
    }
    PadState state {};
    for (int b = 0; b < kPadButtonCount; ++b) state.buttons[b] = (x.Gamepad.wButtons & kButtonBits[b]) != 0;
    state.axes[kPadLeftX] = x.Gamepad.sThumbLX;
    state.axes[kPadLeftY] = Down(x.Gamepad.sThumbLY);
    state.axes[kPadRightX] = x.Gamepad.sThumbRX;
    state.axes[kPadRightY] = Down(x.Gamepad.sThumbRY);
    state.axes[kPadLeftTrigger] = Trigger(x.Gamepad.bLeftTrigger);
    state.axes[kPadRightTrigger] = Trigger(x.Gamepad.bRightTrigger);
    PadUpdate(GameInput().pads, slot, state, context);
  }
}
