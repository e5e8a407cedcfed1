// The editor's test game: the watch on the level file it was started with.
// Records only: the functions are in app/level_watch.h.
#pragma once
#include <cstdint>
#include "platform/platform_types.h"

struct LevelWatchState {
  PlatformHandle watch = nullptr;  // nullptr: not watching (the plain game)
  char path[260] = {};             // the watched level's engine path
  int32_t pending = 0;             // a change not yet reloaded (seen during a level fade)
};
