// Portals and level transitions with their fade through black.
#pragma once
#include <cstdint>
#include "game/transitions_state.h"
#include "world/level_records.h"

// A newly loaded level's portals (validated); startCell is the cell the player starts on.
void CommitLevelPortals(const PortalRecord* records, uint32_t count, int32_t startCell);
// The built-in level's: no portals and no start cell; a cannot-load warning still showing stays.
void ClearLevelPortals();
// A portal on this cell (its CellIndex) does not fire until the player has left it.
void HoldPortalUnder(int32_t cell);
// A fade that has begun to darken goes on from at least this step (a scene
// that ends in darkness does not brighten first).
void ContinueFadeFrom(int32_t step);
// One frame less of the cannot-load warning.
void CountDownCannotLoad();
void CheckPortalTrigger();
void RequestTransition(const char* targetName, uint32_t destX, uint32_t destY, uint32_t destAngle,
                       uint32_t fade);
void PerformTransition();
void TickTransitionFade();
