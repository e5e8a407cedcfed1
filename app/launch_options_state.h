// The settings from the project file and the command line.
// Records only: the functions are in app/launch_options.h.
#pragma once
#include <cstdint>

struct GameSettings {
  int32_t weaponsEnabled = 1;
  int32_t infoHud = 0;
  int32_t weaponsShown = 1;
  int32_t crosshairShown = 1;
  uint8_t minimapShown = 1;
};

constexpr int kLaunchLevelPathSize = 260;
