// The player's statistics, the three weapons and combat.
#pragma once
#include <cstdint>
#include "game/weapons_state.h"

void UpdateWeapons();
void OnEntityDestroyed(int32_t entityIndex, int32_t reason);
