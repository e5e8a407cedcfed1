// Portals and level transitions with their fade through black.
#pragma once
#include <cstdint>
#include "game/transitions_state.h"
#include "world/level_records.h"

// A newly loaded level's portals (validated); startCell is the cell the player starts on.
void CommitLevelPortals(const PortalRecord* records, uint32_t count, int32_t startCell);
// The built-in level's: no portals and no start cell; a cannot-load warning still showing stays.
void ClearLevelPortals();
// A portal on this cell (y * 32 + x) does not fire until the player has left it.
void HoldPortalUnder(int32_t cell);
void CheckPortalTrigger();
void RequestTransition(const char* targetName, uint32_t destX, uint32_t destY, uint32_t destAngle,
                       uint32_t fade);
void PerformTransition();
void TickTransitionFade();
