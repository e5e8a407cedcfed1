// The project file and the command line: game mode, HUD switch, level path.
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

void ReadProjectFile();
void ParseCommandLine();
int ContainsNoCase(const char* text, const char* word);
void ApplyAdventurePreset();
void ApplyActionPreset();
