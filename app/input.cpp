// Keyboard sampling once per frame: level flags, edges with latches, toggles,
// weapon keys and the pause menu. Keys are polled; window messages are not used.
#include "app/input.h"

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/shell.h"
#include "app/text1251.h"
#include "game/weapons.h"
#include "hud/overlays.h"
#include "lighting/light_state.h"
#include "platform/platform.h"

namespace {
bool Held(int vk) { return (PlatformAsyncKeyState(vk) & 0x8000) != 0; }
bool Held(int vk1, int vk2) { return ((PlatformAsyncKeyState(vk1) | PlatformAsyncKeyState(vk2)) & 0x8000) != 0; }
bool Held(int vk1, int vk2, int vk3) {
  return ((PlatformAsyncKeyState(vk1) | PlatformAsyncKeyState(vk2) | PlatformAsyncKeyState(vk3)) &
          0x8000) != 0;
}

// True once per press: the latch remembers that the key was already seen held.
bool Edge(bool held, uint8_t& latch) {
  if (!held) {
    latch = 0;
    return false;
  }
  if (latch != 0) return false;
  latch = 1;
  return true;
}

void ClearMovement(InputState& in) {
  in.forward = in.back = in.strafeLeft = in.strafeRight = 0;
  in.turnLeft = in.turnRight = 0;
}

void ToggleInfoHud() {
  GameSettings& s = gEngine.settings;
  s.infoHud ^= 1;
  if (s.infoHud != 0) {
    // Modern rules name it as the pause menu's item 3 does ("ЧИСТЫЙ/ИНФО"):
    // the closing scene sends the player to F1 for the score, not to a debug mode.
    if (ModernRules()) {
      ShowMessage("ИНТЕРФЕЙС: ИНФО"_w1251, 60, 0x00FFFF);
    } else {
      ShowMessage("ИНТЕРФЕЙС: РЕЖИМ ОТЛАДКИ"_w1251, 60, 0x00FFFF);
    }
  } else {
    ShowMessage("ИНТЕРФЕЙС: ЧИСТЫЙ ВИД"_w1251, 60, 0x00FF00);
  }
}

void ToggleWeapons() {
  GameSettings& s = gEngine.settings;
  s.weaponsShown ^= 1;
  if (s.weaponsShown != 0) {
    s.weaponsEnabled = 1;
    SelectWeapon(1);
    s.crosshairShown = 1;
    ShowMessage("РЕЖИМ: ОРУЖИЕ ВКЛЮЧЕНО"_w1251, 80, 0xFFFF00);
  } else {
    s.weaponsEnabled = 0;
    SelectWeapon(-1);
    s.crosshairShown = 0;
    ShowMessage("РЕЖИМ: БЕЗ ОРУЖИЯ (КВЕСТ)"_w1251, 80, 0x00FF00);
  }
}

void PauseMenuKeys(InputState& in) {
  bool anyHeld = Held(kVk1) || Held(kVk2) || Held(kVk3) || Held(kVk4) || Held(kVk5);
  if (!anyHeld) {
    in.menuHeld = 0;
    return;
  }
  if (in.menuHeld != 0) return;
  in.menuHeld = 1;
  // The first held key in the order 1..5 chooses, read afresh.
  if (Held(kVk1)) {
    in.paused = 0;
  } else if (Held(kVk2)) {
    ToggleWeapons();
  } else if (Held(kVk3)) {
    ToggleInfoHud();
  } else if (Held(kVk4)) {
    in.paused = 0;
    in.restart = 1;
    in.menuRestart = 1;
  } else if (Held(kVk5)) {
    EndMainLoop();  // paused stays 1: the last frame still shows the menu
  }
}
}  // namespace

void SampleInput() {
  InputState& in = gEngine.input;
  ClearMovement(in);
  in.run = 0;
  in.use = in.screenshotRequest = in.sceneRequest = in.skipRequest = in.fire = in.restart = 0;
  in.menuRestart = 0;
  in.saveRequest = in.loadRequest = 0;

  // Without the foreground only the latches of the one-frame requests are
  // forgotten; the toggle latches keep their state, so a toggle key still
  // held on return does not act again.
  if (PlatformForegroundWindow() != gEngine.shell.window) {
    in.useHeld = in.minimapHeld = in.screenshotHeld = in.sceneHeld = in.skipHeld = 0;
    in.fireHeld = in.restartHeld = 0;
    in.saveHeld = in.loadHeld = 0;
    return;
  }

  in.forward = Held(kVkW, kVkUp) ? 1 : 0;
  in.back = Held(kVkS, kVkDown) ? 1 : 0;
  in.strafeLeft = Held(kVkA) ? 1 : 0;
  in.strafeRight = Held(kVkD) ? 1 : 0;
  in.turnLeft = Held(kVkLeft) ? 1 : 0;
  in.turnRight = Held(kVkRight) ? 1 : 0;

  if (Edge(Held(kVkE, kVkSpace), in.useHeld)) in.use = 1;
  in.run = Held(kVkShift) ? 1 : 0;
  if (Edge(Held(kVkM), in.minimapHeld)) gEngine.settings.minimapShown ^= 1;
  if (Edge(Held(kVkF12), in.screenshotHeld)) in.screenshotRequest = 1;
  if (Edge(Held(kVkC), in.sceneHeld)) in.sceneRequest = 1;
  if (Edge(Held(kVkTab), in.skipHeld)) in.skipRequest = 1;
  if (Edge(Held(kVkSpace, kVkControl, kVkLButton), in.fireHeld)) in.fire = 1;
  if (Edge(Held(kVkR), in.restartHeld)) in.restart = 1;

  if (Edge(Held(kVkF1, kVkH), in.hudHeld)) ToggleInfoHud();
  // Saving and loading act at the end of the frame, also while paused or in a scene.
  if (Edge(Held(kVkF5), in.saveHeld)) in.saveRequest = 1;
  if (Edge(Held(kVkF9), in.loadHeld)) in.loadRequest = 1;

  const LightState& light = gEngine.light;
  if (Edge(Held(kVkF), in.flashlightHeld)) {
    ToggleFlashlight();
    if (light.flashlightOn == 1) {
      ShowMessage("ФОНАРИК: ВКЛ [F]"_w1251, 60, 0x00FFFF);
    } else {
      ShowMessage("ФОНАРИК: ВЫКЛ [F]"_w1251, 60, 0x808080);
    }
  }

  if (Edge(Held(kVkL), in.lightingHeld)) {
    NextLightingMode();
    if (light.LightingMode == 0) {
      ShowMessage("СВЕТ: ВЫКЛЮЧЕН (Plain3D)"_w1251, 60, 0x808080);
    } else if (light.LightingMode == 1) {
      ShowMessage("СВЕТ: ЗАПЕЧЁННЫЙ (Lightmap)"_w1251, 60, 0x00FFFF);
    } else {
      ShowMessage("СВЕТ: ДИНАМИЧЕСКИЙ С ФИЗИКОЙ"_w1251, 60, 0xFFFF00);
    }
  }

  // Level tests, also while paused: with several keys held the last one wins.
  const GameSettings& s = gEngine.settings;
  // Modern rules: the digits of the open pause menu choose an item, not a
  // weapon, also while the digit that closed the menu is still held.
  if (ModernRules() && in.paused == 0 && !(Held(kVk1) || Held(kVk2) || Held(kVk3) || Held(kVk4) || Held(kVk5)))
    in.menuHeld = 0;
  const bool menuDigits = ModernRules() && (in.paused != 0 || in.menuHeld != 0);
  if (s.weaponsEnabled == 1 && s.weaponsShown != 0 && !menuDigits) {
    if (Held(kVk1)) SelectWeapon(0);
    if (Held(kVk2)) SelectWeapon(1);
    if (Held(kVk3)) SelectWeapon(2);
  }

  if (Edge(Held(kVkEscape), in.pauseHeld)) in.paused ^= 1;

  if (in.paused != 0) {
    ClearMovement(in);
    in.fire = 0;
    in.use = 0;
    PauseMenuKeys(in);
  } else if (gEngine.scene.playing != 0) {
    ClearMovement(in);
    in.run = 0;
    in.use = 0;
    in.fire = 0;
  }
}

void ConsumeUse() { gEngine.input.use = 0; }

void EndFrameInput() {
  InputState& in = gEngine.input;
  ClearMovement(in);
  in.use = in.fire = in.restart = 0;
}

namespace {
int Take(uint8_t& request) {
  const int asked = request != 0 ? 1 : 0;
  request = 0;
  return asked;
}
}  // namespace

int TakeScreenshotRequest() { return Take(gEngine.input.screenshotRequest); }
int TakeSaveRequest() { return Take(gEngine.input.saveRequest); }
int TakeLoadRequest() { return Take(gEngine.input.loadRequest); }
