// The project file and the command line: game mode, HUD switch, level path.
#pragma once
#include <cstdint>
#include "app/launch_options_state.h"

void ReadProjectFile();
void ParseCommandLine();
int ContainsNoCase(const char* text, const char* word);
void ApplyAdventurePreset();
void ApplyActionPreset();
// 1 when the launch line holds word as a whole argument after the program name
// (ASCII letters without regard to case, a quoted argument without its quotes).
int HasLaunchWord(const char* line, const char* word);
// 1 while modern rules play (a branch on gEngine.settings.rules).
int ModernRules();
