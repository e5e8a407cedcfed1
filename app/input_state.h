// The keyboard state of a frame: held keys, edge latches, toggles and the pause flag.
// Records only: the functions are in app/input.h.
#pragma once
#include <cstdint>

struct InputState {
  uint8_t forward = 0;
  uint8_t back = 0;
  uint8_t strafeLeft = 0;
  uint8_t strafeRight = 0;
  uint8_t turnLeft = 0;
  uint8_t turnRight = 0;
  uint8_t use = 0;
  uint8_t run = 0;
  uint8_t screenshotRequest = 0;
  uint8_t useHeld = 0;
  uint8_t minimapHeld = 0;
  uint8_t screenshotHeld = 0;
  uint8_t sceneRequest = 0;
  uint8_t skipRequest = 0;
  uint8_t sceneHeld = 0;
  uint8_t skipHeld = 0;
  uint8_t fire = 0;
  uint8_t fireHeld = 0;
  uint8_t restart = 0;
  uint8_t menuRestart = 0;  // pause-menu item 4 this frame (modern rules restart the level)
  uint8_t restartHeld = 0;
  uint8_t pauseHeld = 0;
  uint8_t hudHeld = 0;
  uint8_t menuHeld = 0;
  uint8_t flashlightHeld = 0;
  uint8_t lightingHeld = 0;
  uint8_t saveRequest = 0;  // F5 this frame: the game is saved at the end of the frame
  uint8_t saveHeld = 0;
  uint8_t loadRequest = 0;  // F9 this frame: the quick save is loaded at the end of the frame
  uint8_t loadHeld = 0;
  int32_t paused = 0;
};
