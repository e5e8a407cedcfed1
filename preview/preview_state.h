// The editor's preview link: the mapped block and the editor process.
// Records only: the functions are in preview/preview.h.
#pragma once
#include <cstdint>
#include "platform/platform_types.h"
#include "world/level_records.h"

// A request's checked areas: each is copied out of the block once, checked
// here, and handed to its owner from here.
struct PreviewCopy {
  uint8_t cells[kMapCells];
  EntityRecord entities[kMaxEntities];
  LightingHeader lightingHeader;
  LightRecord lights[kMaxLevelLights];
  uint32_t lightmap[kMapCells];
};

struct PreviewLink {
  PlatformHandle mapping = kNoHandle;
  uint8_t* view = nullptr;
  PlatformHandle editorProcess = kNoHandle;
  uint32_t textureGeneration = 0xFFFFFFFF;
  PreviewCopy copy = {};
};
