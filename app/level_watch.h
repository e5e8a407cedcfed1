// The editor's test game reloads its level each time the editor saves it.
// Started with the launch word "--watch-level"; without it nothing here runs.
#pragma once
#include "app/level_watch_state.h"

// Watches the start level's file when the command line asks for it.
void StartLevelWatch();
// Once a frame: when the watched file changed, loads it again where the
// player stands (the pose kept when its cell is still open, else the nearest
// open cell); a rejected file leaves the level as it is and says why.
void ReloadWatchedLevel();
