// The shell's state: window handles, the frame pacing and the frame counts.
// Records only: the functions are in app/shell.h.
#pragma once
#include <cstdint>
#include "app/screen_geometry.h"
#include "platform/platform_types.h"

struct ShellState {
  PlatformHandle window = kNoHandle;
  PlatformHandle deviceContext = kNoHandle;
  PlatformHandle instance = kNoHandle;
  int32_t running = 1;
  int32_t frameIntervalMs = 16;
  uint32_t lastFrameTick = 0;
  int32_t framesThisSecond = 0;
  uint32_t fpsTimerTick = 0;
  int32_t fps = 60;
  uint32_t frameCount = 0;  // frames run since start-up (a loaded save continues its count)
  FrameBitmapInfo presentHeader = {40, kScreenWidth, -kScreenHeight, 1, 32, 0, 0, 0, 0, 0, 0, {0}};
};
