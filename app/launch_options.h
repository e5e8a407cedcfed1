// The project file and the command line: game mode, HUD switch, level path.
#pragma once
#include <cstdint>
#include "app/launch_options_state.h"

void ReadProjectFile();
void ParseCommandLine();
int ContainsNoCase(const char* text, const char* word);
void ApplyAdventurePreset();
void ApplyActionPreset();
