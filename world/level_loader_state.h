// The staging buffers a level file is read and validated in before it is committed.
// Records only: the functions are in world/level_loader.h.
#pragma once
#include <cstdint>
#include "world/level_file.h"
#include "world/level_records.h"

// Where the player starts: the header's start or the caller's (a portal's destination).
struct LevelStart {
  uint32_t cx = 0, cy = 0, angle = 0;
};

// The sections as read (world/level_file.h), then what the commit needs.
struct LevelStaging : LevelFileContents {
  // Set by a ReadLevel that accepted the file, for the commit (app/level_start.h).
  LevelCounts counts;
  LevelStart start;
  char path[260];
};
