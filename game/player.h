// The player's pose, movement with per-axis sliding, and the use action.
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

void UpdatePlayer();
void UseFacingCell();
int QueryFacingCell();
