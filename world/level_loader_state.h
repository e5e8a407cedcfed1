// The staging buffers a level file is read and validated in before it is committed.
// Records only: the functions are in world/level_loader.h.
#pragma once
#include <cstdint>
#include "world/level_records.h"

// What the header says the file holds (counts of sections the version lacks are 0).
struct LevelCounts {
  uint32_t version = 0;
  uint32_t E = 0, P = 0, S = 0, T = 0, flags = 0, L = 0;
};

// Where the player starts: the header's start or the caller's (a portal's destination).
struct LevelStart {
  uint32_t cx = 0, cy = 0, angle = 0;
};

struct LevelStaging {
  LevelHeader header;
  uint8_t map[1024];
  EntityRecord entities[kMaxEntities];
  PortalRecord portals[kMaxPortals];
  SceneEvent sceneEvents[kMaxSceneEvents];
  SceneText sceneTexts[kMaxSceneTexts];
  LightingHeader lightingHeader;
  LightRecord lights[kMaxLevelLights];
  uint32_t lightmap[1024];
  // Set by a ReadLevel that accepted the file, for the commit (app/level_start.h).
  LevelCounts counts;
  LevelStart start;
  char path[260];
};
