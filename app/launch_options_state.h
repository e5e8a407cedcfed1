// The settings from the project file and the command line.
// Records only: the functions are in app/launch_options.h.
#pragma once
#include <cstdint>

// The rule sets: classic is the game as it was made and the default; a level
// pack turns on modern rules (fairer aim, feedback, sounds, kinder restarts).
// Every difference is a branch on `rules`, read where the rule lives.
enum RuleSet : int32_t { kRulesClassic = 0, kRulesModern = 1 };

struct GameSettings {
  int32_t weaponsEnabled = 1;
  int32_t infoHud = 0;
  int32_t weaponsShown = 1;
  int32_t crosshairShown = 1;
  uint8_t minimapShown = 1;
  int32_t rules = kRulesClassic;
};

constexpr int kLaunchLevelPathSize = 260;
