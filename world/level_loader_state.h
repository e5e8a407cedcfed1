// The staging buffers a level file is read and validated in before it is committed.
// Records only: the functions are in world/level_loader.h.
#pragma once
#include <cstdint>
#include "world/level_records.h"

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
};
