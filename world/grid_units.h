// Positions on the map are in world units, kCellUnits to a cell (cell 0
// spans units 0 to 63); angles are in kAngleUnits to a turn, so an angle's
// low nine bits are all there is of it. The index of a cell in a map is
// CellIndex (world/level_records.h).
#pragma once
#include <cstdint>

constexpr int32_t kCellUnits = 64;
constexpr int kCellShift = 6;  // position >> kCellShift is its cell
static_assert(kCellUnits == 1 << kCellShift);
constexpr int32_t kAngleUnits = 512;

// The cell a position lies in (rounding down, negative positions too).
constexpr int32_t CellOf(int32_t position) { return position >> kCellShift; }
constexpr uint32_t CellOf(uint32_t position) { return position >> kCellShift; }

// The position of a cell's centre (where the player starts, a light or a
// portal stands, a camera is put).
constexpr int32_t CellCentre(int32_t cell) { return cell * kCellUnits + kCellUnits / 2; }
constexpr uint32_t CellCentre(uint32_t cell) { return cell * kCellUnits + kCellUnits / 2; }

// An angle brought into 0..511 (negative angles and angles past a turn too).
constexpr int32_t ReduceAngle(int32_t angle) { return angle & (kAngleUnits - 1); }
constexpr uint32_t ReduceAngle(uint32_t angle) { return angle & (kAngleUnits - 1); }
