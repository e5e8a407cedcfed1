// The message box's text and timer.
// Records only: the functions are in hud/overlays.h.
#pragma once
#include <cstdint>

struct MessageState {
  int32_t messageTimer = 0;
  uint32_t messageColour = 0;
  char messageText[64] = {};
};
