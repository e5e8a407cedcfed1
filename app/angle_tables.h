// Fixed-point conventions and the four angle tables built once at start-up.
#pragma once
#include <cstdint>
#include "app/angle_tables_state.h"
#include "app/screen_geometry.h"
#include "world/grid_units.h"  // CellOf, ReduceAngle

void BuildAngleTables();

// Wide 16.16 product: exact 64-bit product, arithmetic shift, low 32 bits kept.
inline int32_t WideMulShift(int32_t a, int32_t b, int shift) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * static_cast<int64_t>(b)) >> shift);
}
inline int32_t WideMul16(int32_t a, int32_t b) { return WideMulShift(a, b, 16); }
// Short scaling: 32-bit product, arithmetic shift by 16.
inline int32_t ShortMul16(int32_t tableValue, int32_t k) {
  return static_cast<int32_t>(static_cast<uint32_t>(tableValue) * static_cast<uint32_t>(k)) >> 16;
}
