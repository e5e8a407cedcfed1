// The player's statistics and weapon timers.
// Records only: the functions are in game/weapons.h.
#pragma once
#include <cstdint>

struct PlayerStats {
  int32_t weapon = 1;
  int32_t health = 100;
  int32_t maxHealth = 100;
  int32_t ammo = 50;
  int32_t maxAmmo = 99;
  int32_t score = 0;
  int32_t keys = 0;
  int32_t fireCooldown = 0;
  int32_t muzzleTimer = 0;
  int32_t damageFlash = 0;
  int32_t dead = 0;
};
