/*
 * Turns a line, a rectangle or a flood fill into the grid cells it covers, and copies, turns and
 * pastes blocks of tile codes. Rectangles are cut to the 32 by 32 grid before they are walked,
 * while line, flood and paste test cell by cell, so no cell off the grid is listed or written. The
 * flip and rotate functions return a new clip and leave their input as it was; PasteClip alone
 * changes a map.
 */
#include "editor/core/tile_tools.h"

#include <algorithm>
#include <cstdlib>

#include "world/level_records.h"

namespace editor {

CellRect CellRect::Spanning(Cell a, Cell b) {
  return CellRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A rectangle wholly off the grid comes out empty instead of being moved to the border: x from 40
// to 45 becomes 40 to 31, which empty() recognises.
CellRect CellRect::ClippedToGrid() const {
  CellRect r{std::max(x0, 0), std::max(y0, 0), std::min(x1, 31), std::min(y1, 31)};
  return r;
}

std::vector<Cell> LineCells(Cell a, Cell b) {
  std::vector<Cell> cells;
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  Cell c = a;
  for (;;) {
    if (InGrid(c.x, c.y)) cells.push_back(c);
    if (c == b) break;
    int e2 = 2 * err;
    // Both tests use the same e2, so one pass can step diagonally. From (0, 0) to (2, 1) err
    // starts at 1 and e2 is 2: both tests hold and c moves to (1, 1). Then e2 is 4, only x steps,
    // and c reaches b.
    if (e2 >= dy) {
      err += dy;
      c.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      c.y += sy;
    }
  }
  return cells;
}

std::vector<Cell> RectCells(CellRect rect, bool filled) {
  std::vector<Cell> cells;
  const CellRect r = rect.ClippedToGrid();
  // The outline test compares with the rectangle as passed, not the clipped one: with x from -3 to
  // 5, column 0 does not count as a left edge.
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x)
      if (filled || x == rect.x0 || x == rect.x1 || y == rect.y0 || y == rect.y1) cells.push_back({x, y});
  return cells;
}

std::vector<Cell> FloodCells(const std::array<uint8_t, 1024>& map, Cell start) {
  std::vector<Cell> cells;
  if (!InGrid(start.x, start.y)) return cells;
  const uint8_t code = map[static_cast<size_t>(CellIndex(start.x, start.y))];
  std::array<bool, 1024> seen{};
  std::vector<Cell> todo{start};
  seen[static_cast<size_t>(CellIndex(start.x, start.y))] = true;
  while (!todo.empty()) {
    Cell c = todo.back();
    todo.pop_back();
    cells.push_back(c);
    const Cell next[4] = {{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}};
    for (Cell n : next) {
      if (!InGrid(n.x, n.y)) continue;
      const size_t i = static_cast<size_t>(CellIndex(n.x, n.y));
      if (seen[i] || map[i] != code) continue;
      // Marked when queued, not when taken out, so a cell with several matching neighbours is
      // listed once.
      seen[i] = true;
      todo.push_back(n);
    }
  }
  return cells;
}

TileClip CopyClip(const std::array<uint8_t, 1024>& map, CellRect rect) {
  const CellRect r = rect.ClippedToGrid();
  TileClip clip;
  if (r.empty()) return clip;
  clip.width = r.width();
  clip.height = r.height();
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) clip.codes.push_back(map[static_cast<size_t>(CellIndex(x, y))]);
  return clip;
}

TileClip FlipClipHorizontally(const TileClip& clip) {
  TileClip out = clip;
  for (int y = 0; y < clip.height; ++y)
    for (int x = 0; x < clip.width; ++x) out.codes[static_cast<size_t>(y * clip.width + x)] = clip.At(clip.width - 1 - x, y);
  return out;
}

TileClip FlipClipVertically(const TileClip& clip) {
  TileClip out = clip;
  for (int y = 0; y < clip.height; ++y)
    for (int x = 0; x < clip.width; ++x) out.codes[static_cast<size_t>(y * clip.width + x)] = clip.At(x, clip.height - 1 - y);
  return out;
}

TileClip RotateClipClockwise(const TileClip& clip) {
  TileClip out;
  // A clip 3 wide and 2 high becomes 2 wide and 3 high, with its bottom left code now at the top
  // left.
  out.width = clip.height;
  out.height = clip.width;
  out.codes.resize(clip.codes.size());
  // The new row y is the old column y, read from the bottom up.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.codes[static_cast<size_t>(y * out.width + x)] = clip.At(y, clip.height - 1 - x);
  return out;
}

void PasteClip(std::array<uint8_t, 1024>& map, const TileClip& clip, int x, int y) {
  for (int cy = 0; cy < clip.height; ++cy)
    for (int cx = 0; cx < clip.width; ++cx)
      if (InGrid(x + cx, y + cy)) map[static_cast<size_t>(CellIndex(x + cx, y + cy))] = clip.At(cx, cy);
}

}  // namespace editor
