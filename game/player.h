// The player's pose, movement with per-axis sliding, and the use action.
#pragma once
#include <cstdint>
#include "game/player_state.h"

// At the centre of cell (cx, cy), looking along angle.
void PlacePlayer(uint32_t cx, uint32_t cy, uint32_t angle);
void UpdatePlayer();
void UseFacingCell();
int QueryFacingCell();
