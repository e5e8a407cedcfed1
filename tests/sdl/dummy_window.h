// The game's window on SDL's dummy video and audio drivers, for the SDL
// backend's tests (no display needed).
#pragma once
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

inline PlatformHandle OpenDummyWindow(int32_t* running) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  PlatformRegisterWindowClass(PlatformModuleHandle(), "MurokEngine3DWndClass", running);
  PlatformHandle window =
      PlatformCreateWindow(PlatformModuleHandle(), "MurokEngine3DWndClass", "test", 100, 50, 1280, 960);
  PlatformShowWindow(window);
  return window;
}
