// Keyboard sampling once per frame: level flags, edges with latches, toggles,
// weapon keys and the pause menu.
#pragma once
#include <cstdint>

// Virtual-key codes.
enum VirtualKey : int {
  kVkLButton = 0x01, kVkTab = 0x09, kVkShift = 0x10, kVkControl = 0x11, kVkEscape = 0x1B,
  kVkSpace = 0x20, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
  kVk1 = 0x31, kVk2 = 0x32, kVk3 = 0x33, kVk4 = 0x34, kVk5 = 0x35,
  kVkA = 0x41, kVkC = 0x43, kVkD = 0x44, kVkE = 0x45, kVkF = 0x46, kVkH = 0x48,
  kVkL = 0x4C, kVkM = 0x4D, kVkR = 0x52, kVkS = 0x53, kVkW = 0x57,
  kVkF1 = 0x70, kVkF12 = 0x7B,
};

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
  uint8_t restartHeld = 0;
  uint8_t pauseHeld = 0;
  uint8_t hudHeld = 0;
  uint8_t menuHeld = 0;
  uint8_t flashlightHeld = 0;
  uint8_t lightingHeld = 0;
  int32_t paused = 0;
};

void SampleInput();
