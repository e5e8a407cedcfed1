// The player's statistics, the three weapons and combat.
#pragma once
#include <cstdint>
#include "game/weapons_state.h"

void UpdateWeapons();
void OnEntityDestroyed(int32_t entityIndex, int32_t reason);

// What the other modules do to the player's statistics.
void SelectWeapon(int32_t weapon);  // -1 none, 0 knife, 1 pistol, 2 shotgun
void AddScore(int32_t points);
void HealPlayer(int32_t amount);  // up to maxHealth
void GiveAmmo(int32_t amount);    // up to maxAmmo
void GiveKey();
// An enemy's blow: health down (not below 0), the red flash, dead at 0.
void HurtPlayer(int32_t damage, int32_t flashFrames);
// After a death or a restart: full health, the starting ammo, no flash.
void RevivePlayer();
// A modern restart takes back the score and keys the level was entered with.
void RestoreScoreAndKeys(int32_t score, int32_t keys);
