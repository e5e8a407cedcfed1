// The angle tables built once at start-up.
// Records only: the functions are in app/angle_tables.h.
#pragma once
#include <cstdint>
#include "app/screen_geometry.h"

struct AngleTables {
  int32_t SinTable[512];
  int32_t CosTable[512];
  int32_t ColumnAngleTable[kScreenWidth];
  int32_t ColumnCosTable[kScreenWidth];
};
