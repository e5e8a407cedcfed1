// The level's portals and the state of a level transition.
// Records only: the functions are in game/transitions.h.
#pragma once
#include <cstdint>
#include "world/level_records.h"

struct PortalTable {
  PortalRecord records[kMaxPortals] = {};
};

struct TransitionState {
  int32_t lastCell = -1;
  int32_t cannotLoadTimer = 0;
  int32_t portalCount = 0;
  char targetName[144] = {};
  int32_t targetCellX = 0;
  int32_t targetCellY = 0;
  int32_t targetAngle = 0;
  int32_t phase = 0;
  int32_t fadeStep = 0;
};
