// The buffers of saved games: the file's bytes and the records a save is
// decoded into and checked in before any of them reaches the live state.
// Records only: the functions are in app/saved_game.h.
#pragma once
#include <cstdint>
#include "app/input_state.h"
#include "app/launch_options_state.h"
#include "app/screen_geometry.h"
#include "game/entities_state.h"
#include "game/player_state.h"
#include "game/transitions_state.h"
#include "game/weapons_state.h"
#include "hud/overlays_state.h"
#include "lighting/lighting_state.h"
#include "scene/scene_player_state.h"
#include "world/map_grid_state.h"

// The largest save file: every section at its fullest takes 16,297 bytes.
constexpr uint32_t kMaxSaveBytes = 32 * 1024;

// The frame pacing relative to the moment of the save, so that a save
// continues on any clock.
struct SaveTiming {
  int32_t fps = 0;
  int32_t framesThisSecond = 0;
  int32_t ticksSinceFpsCount = 0;
  int32_t ticksSinceFrameStart = 0;
};

// The header's facts about what a save belongs to.
struct SaveHeaderFacts {
  uint32_t formatVersion = 0;
  char engineVersion[16] = {};
  uint32_t rules = 0;
  char levelName[260] = {};
  uint64_t levelHash = 0;
  uint64_t textureHash = 0;
  uint32_t frameCount = 0;
};

// Copies of every record a save restores, filled from the file and checked.
struct SaveStagingRecords {
  SaveHeaderFacts header;
  SaveTiming timing;
  InputState input;
  GameSettings settings;
  char launchLevelPath[kLaunchLevelPathSize] = {};
  WorldState world;
  int32_t wallDepth[kScreenWidth] = {};
  LightState light;
  PlayerState player;
  LevelArrival arrival;
  PlayerStats stats;
  EntityTable entities;
  EntityState entityState;
  PortalTable portals;
  TransitionState transition;
  SceneTables sceneTables;
  SceneState scene;
  MessageState message;
};

struct SaveBuffers {
  uint8_t bytes[kMaxSaveBytes] = {};
  SaveStagingRecords staging;
  // The hash of the texture bank, taken once: the bank changes only at start-up.
  uint64_t textureHash = 0;
  int32_t textureHashKnown = 0;
};
