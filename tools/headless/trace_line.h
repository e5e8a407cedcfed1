// One frame's line of the headless runner's trace (JSON Lines): built into a
// buffer of fixed size with integers formatted by hand, because the runner
// writes one on every frame and the formatting must not cost more than the frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless.h"
#include "world/level_records.h"
#include "world/map_grid_state.h"

namespace trace_line {

// The longest line: every text escaped at six bytes a byte, the most sound
// calls the backend records (256), every entity with every number at its
// widest, the grid's hex digits, and the keys around them.
constexpr size_t kMaxKeysAndNumbers = 64 * (24 + 21);
constexpr size_t kMaxSounds = 256 * (sizeof(HeadlessSoundCall::path) * 6 + 32);
constexpr size_t kMaxEntitiesText = kMaxEntities * (7 * 21 + 3);
constexpr size_t kMaxTexts = (64 + sizeof(WorldState::levelPath)) * 6 + 64;
constexpr size_t kGridDigits = 2 * sizeof(MapGrid::cells);
constexpr size_t kMaxBytes = kMaxKeysAndNumbers + kMaxSounds + kMaxEntitiesText + kMaxTexts + kGridDigits + 64;

}  // namespace trace_line

// The grid as hex digits, kept from frame to frame: only the cells that
// changed since the last frame are written again.
class GridHex {
 public:
  GridHex();
  const char* Update(const uint8_t* cells);  // the 2,048 digits of these cells
 private:
  uint8_t cells_[trace_line::kGridDigits / 2];
  char digits_[trace_line::kGridDigits];
};

// Writes one frame's keys in the trace's order, up to and without the hash,
// which the caller adds with AppendTraceHash once it is known. out holds
// trace_line::kMaxBytes.
size_t FormatTraceLine(char* out, uint32_t frame, GridHex& grid);  // returns the length
size_t AppendTraceHash(char* out, size_t length, uint64_t hash);   // closes the line with its '\n'
