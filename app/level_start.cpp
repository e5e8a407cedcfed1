// The commit of a level into the live state, owner by owner.
#include "app/level_start.h"

#include "app/engine_state.h"
#include "game/entities.h"
#include "game/player.h"
#include "game/transitions.h"
#include "lighting/light_state.h"
#include "scene/scene_player.h"
#include "world/level_loader.h"
#include "world/map_grid.h"

// Moves a level from the staging buffers into the live state, or builds the default one without a
// file. Loading first has ReadLevel fill and check the staging, and only an accepted level reaches
// StartLevel, which reads counts, records and start pose from that same staging.
void StartLevel() {
  const LevelStaging& st = gEngine.staging;
  const LevelCounts& c = st.counts;
  CommitLevelScene(st.sceneEvents, c.S, st.sceneTexts, c.T, c.flags);
  CommitLevelGrid(st.map, st.header.ceilingColour, st.header.floorColour, st.path);
  CommitLevelEntities(st.entities, c.E);
  CommitLevelPortals(st.portals, c.P, CellIndex(static_cast<int32_t>(st.start.cx), static_cast<int32_t>(st.start.cy)));
  PlacePlayer(st.start.cx, st.start.cy, st.start.angle);
  ApplyLevelLighting(&st.lightingHeader, st.lights, c.L, st.lightmap);
}

void BuildDefaultLevel() {
  BuildDefaultGrid();
  PlacePlayer(2, 2, 0);  // (160, 160), the middle of cell (2, 2)
  CommitLevelScene(nullptr, 0, nullptr, 0, 0);
  CommitLevelEntities(nullptr, 0);
  ClearLevelPortals();
  ResetLighting();
}

int LoadLevel(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle) {
  return LoadLevelReported(name, startCx, startCy, startAngle, nullptr, 1);
}

int LoadLevelReported(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle,
                      LevelLoadReport* report, int commit) {
  if (!ReadLevel(name, startCx, startCy, startAngle, report)) return 0;
  // With commit 0 the accepted level stays in staging while the live state is untouched;
  // ReloadWatchedLevel uses this to pick a standable cell before loading again.
  if (commit) StartLevel();
  return 1;
}

int LoadStartLevel() {
  const char* name = gEngine.LaunchLevelPath[0] ? gEngine.LaunchLevelPath : kDefaultLevelPath;
  const int loaded = LoadLevel(name, -1, -1, 0);
  // The return value stays 0 here, although a playable level now exists.
  if (!loaded) BuildDefaultLevel();
  return loaded;
}
