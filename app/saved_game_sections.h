// The sections of a saved game after its header: each is a four-letter id,
// its size in bytes and its fields, little-endian and of fixed width, in
// the order below. One description serves both directions: writing takes
// the fields from the live records, reading puts them into the staging
// records and checks each value against its range.
#pragma once
#include <cstdint>
#include "app/save_bytes.h"
#include "app/saved_game_state.h"
#include "world/level_rules.h"

// Where the sections' fields are: the live state when saving, the staging
// records when loading.
struct SavedRecords {
  SaveTiming* timing;
  InputState* input;
  GameSettings* settings;
  char* launchLevelPath;
  WorldState* world;
  int32_t* wallDepth;
  LightState* light;
  PlayerState* player;
  LevelArrival* arrival;
  PlayerStats* stats;
  EntityTable* entities;
  EntityState* entityState;
  PortalTable* portals;
  TransitionState* transition;
  SceneTables* sceneTables;
  SceneState* scene;
  MessageState* message;
};

constexpr uint32_t kSaveSectionCount = 15;

void WriteSaveSections(SaveWriter& w, const SavedRecords& live);
// Reads the sections into staging (every field from the file, none left out)
// and checks each field's range; 0 with the first broken rule in report.
int ReadSaveSections(SaveReader& r, const SavedRecords& staging, LevelLoadReport* report);
