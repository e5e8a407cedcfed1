// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void ReadProjectFile() {}
void ParseCommandLine() {}
int ContainsNoCase(const char*, const char*) { return 0; }
void ApplyAdventurePreset() {}
void ApplyActionPreset() {}
