// The player's pose and movement settings.
// Records only: the functions are in game/player.h.
#pragma once
#include <cstdint>

struct PlayerState {
  int32_t x = 160;
  int32_t y = 160;
  int32_t angle = 0;
  int32_t walkSpeed = 3;
  int32_t runSpeed = 6;
  int32_t turnSpeed = 4;
  int32_t radius = 16;
};

// How the player entered the current level file: where, and with which score
// and keys. Modern rules restart the level from here.
struct LevelArrival {
  char levelPath[260] = {};  // empty: the built-in level
  int32_t cellX = 0;
  int32_t cellY = 0;
  int32_t angle = 0;
  int32_t score = 0;
  int32_t keys = 0;
};
