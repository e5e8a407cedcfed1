// The player's pose, movement with per-axis sliding, and the use action.
#pragma once
#include <cstdint>
#include "game/player_state.h"

// At the centre of cell (cx, cy), looking along angle.
void PlacePlayer(uint32_t cx, uint32_t cy, uint32_t angle);
// The camera of a scene moves the player: a position in world units, an angle 0..511.
void SetPlayerPosition(int32_t x, int32_t y);
void SetPlayerAngle(int32_t angle);
// Back at (x, y) inside the cell PlacePlayer put the player in (a reloaded level keeps the pose).
void KeepPlayerPosition(int32_t x, int32_t y);
void UpdatePlayer();
void UseFacingCell();
int QueryFacingCell();
