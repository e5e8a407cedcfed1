// Positions on the map are in units, 64 to a cell (cell 0 spans units 0 to
// 63); angles are in 512ths of a turn, so an angle's low nine bits are all
// there is of it. The index of a cell in a map is CellIndex
// (world/level_records.h).
#pragma once
#include <cstdint>

// The cell a position lies in.
constexpr int32_t CellOf(int32_t position) { return position >> 6; }
constexpr uint32_t CellOf(uint32_t position) { return position >> 6; }

// The position of a cell's centre (where the player starts, a light or a
// portal stands, a camera is put).
constexpr int32_t CellCentre(int32_t cell) { return cell * 64 + 32; }
constexpr uint32_t CellCentre(uint32_t cell) { return cell * 64 + 32; }

// An angle brought into 0..511 (negative angles and angles past a turn too).
constexpr int32_t ReduceAngle(int32_t angle) { return angle & 511; }
constexpr uint32_t ReduceAngle(uint32_t angle) { return angle & 511; }
