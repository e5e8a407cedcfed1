// The records of a level file's bytes, read by the one reader of its layout
// (ReadLevelFile, world/level_file.h), in containers for the tools that look
// at a level without loading it into the engine (dump, lints, Tiled export),
// the editor and the preview client. Positions are as stored: 16.16 in
// version 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/level_file.h"
#include "world/level_records.h"

struct LevelFileView {
  uint32_t version = 0;
  LevelHeader header = {};
  uint8_t map[1024] = {};
  std::vector<EntityRecord> entities;
  std::vector<PortalRecord> portals;
  std::vector<SceneEvent> events;
  std::vector<SceneText> texts;
  bool hasLighting = false;  // version 5; the others get the built-in lighting
  LightingHeader lighting = {};
  std::vector<LightRecord> lights;
  uint32_t lightmap[1024] = {};

  // Entity position in world units, whatever the version stores.
  int32_t EntityX(size_t i) const { return EntityPositionInWorldUnits(version, entities[i].x); }
  int32_t EntityY(size_t i) const { return EntityPositionInWorldUnits(version, entities[i].y); }
};

// Reads bytes laid out as a level file of versions 1 to 5 (magic, version,
// width and height, counts and size: LevelHeaderRules::kLayout); the contents
// need not pass the engine's checks. False with a reason otherwise.
bool ReadLevelFileView(const std::vector<uint8_t>& bytes, LevelFileView& view, std::string& error);
