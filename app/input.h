// Keyboard sampling once per frame: level flags, edges with latches, toggles,
// weapon keys and the pause menu.
#pragma once
#include <cstdint>
#include "app/input_state.h"

// Virtual-key codes.
enum VirtualKey : int {
  kVkLButton = 0x01, kVkTab = 0x09, kVkShift = 0x10, kVkControl = 0x11, kVkEscape = 0x1B,
  kVkSpace = 0x20, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
  kVk1 = 0x31, kVk2 = 0x32, kVk3 = 0x33, kVk4 = 0x34, kVk5 = 0x35,
  kVkA = 0x41, kVkC = 0x43, kVkD = 0x44, kVkE = 0x45, kVkF = 0x46, kVkH = 0x48,
  kVkL = 0x4C, kVkM = 0x4D, kVkR = 0x52, kVkS = 0x53, kVkW = 0x57,
  kVkF1 = 0x70, kVkF5 = 0x74, kVkF9 = 0x78, kVkF12 = 0x7B,
};

void SampleInput();
// One press acts once: a switch that took the press leaves no use for the rest of the frame.
void ConsumeUse();
// The end of a frame: its movement and one-frame actions are spent.
void EndFrameInput();
// Requests acted on late in the frame: 1 when this frame asked, and the request is cleared.
int TakeScreenshotRequest();
int TakeSaveRequest();
int TakeLoadRequest();
