// The shapes of the map tools: which cells a line, a rectangle or a flood
// fill covers, and clips of tiles that can be flipped, rotated and pasted.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace editor {

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

inline bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < 32 && y < 32; }

// A rectangle of cells, corners included, whichever order they come in.
struct CellRect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // x1 < x0: empty
  static CellRect Spanning(Cell a, Cell b);
  bool empty() const { return x1 < x0 || y1 < y0; }
  int width() const { return empty() ? 0 : x1 - x0 + 1; }
  int height() const { return empty() ? 0 : y1 - y0 + 1; }
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  CellRect ClippedToGrid() const;
};

// The cells of a straight line from a to b (Bresenham), both ends included.
std::vector<Cell> LineCells(Cell a, Cell b);
// The cells of a rectangle: all of them, or only its outline.
std::vector<Cell> RectCells(CellRect rect, bool filled);
// The cells reached from start through side neighbours of the same code.
std::vector<Cell> FloodCells(const std::array<uint8_t, 1024>& map, Cell start);

// A rectangle of tile codes lifted off the map.
struct TileClip {
  int width = 0, height = 0;
  std::vector<uint8_t> codes;  // row by row
  uint8_t At(int x, int y) const { return codes[static_cast<size_t>(y * width + x)]; }
};
TileClip CopyClip(const std::array<uint8_t, 1024>& map, CellRect rect);
TileClip FlipClipHorizontally(const TileClip& clip);
TileClip FlipClipVertically(const TileClip& clip);
TileClip RotateClipClockwise(const TileClip& clip);
// Writes the clip with its top left corner at (x, y); cells off the grid are dropped.
void PasteClip(std::array<uint8_t, 1024>& map, const TileClip& clip, int x, int y);

}  // namespace editor
