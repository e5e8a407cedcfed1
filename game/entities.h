// Enemies, pickups, switches and barrels; the player's death and restart.
#pragma once
#include <cstdint>
#include "game/entities_state.h"
#include "game/entity_kinds.h"
#include "world/level_records.h"

// A newly loaded level's entities (validated), started with ResetEntityState.
void CommitLevelEntities(const EntityRecord* records, uint32_t count);
void ResetEntityState();
// The entity count of the level, kept to 0..kMaxEntities.
int32_t EntityCount();
void UpdateEntities();
int OnSwitchUse(int32_t entityIndex, int32_t kind);
