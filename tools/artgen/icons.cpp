#include "tools/artgen/icons.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  double r = 0, g = 0, b = 0, a = 0;
};

Colour Rgb(uint32_t c, double scale = 1.0) {
  return {((c >> 16) & 0xFF) * scale, ((c >> 8) & 0xFF) * scale, (c & 0xFF) * scale, 1.0};
}

Colour Mix(Colour x, Colour y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

double Frac(double v) { return v - std::floor(v); }

// The rounded square every icon sits on (u, v in 0..1).
constexpr double kMargin = 0.04, kRadius = 0.17;

bool InRoundedSquare(double u, double v) {
  const double lo = kMargin + kRadius, hi = 1 - kMargin - kRadius;
  const double dx = u < lo ? lo - u : (u > hi ? u - hi : 0);
  const double dy = v < lo ? lo - v : (v > hi ? v - hi : 0);
  return u >= kMargin && u <= 1 - kMargin && v >= kMargin && v <= 1 - kMargin && dx * dx + dy * dy <= kRadius * kRadius;
}

// The portal at the end of the corridor: a glowing ring, cyan at its heart.
Colour Portal(double x, double y) {
  const double r = std::sqrt(x * x + y * y * 0.7);
  const Colour dark = Rgb(0x140a24), ring = Rgb(0xc848ff), core = Rgb(0x9afcff);
  if (r < 0.55) return Mix(core, ring, r / 0.55);
  if (r < 0.8) return Mix(ring, dark, (r - 0.55) / 0.25);
  return dark;
}

// A corridor of brick walls and stone floor in one-point perspective, lit by
// the portal at its end: the game's own view of a level.
Colour Corridor(double u, double v) {
  const double cx = 0.5, cy = 0.47, half = 0.13;
  const double dx = (u - cx) / half, dy = (v - cy) / half;
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  if (ax <= 1 && ay <= 1) return Portal(dx, dy);
  const double d = std::max(ax, ay);
  const double light = 0.25 + 0.75 / d;  // brighter near the portal
  if (ax >= ay) {                        // a wall: bricks of 4 rows
    const double h = dy / ax, z = 1 / ax;  // height on the wall -1..1, depth
    const double row = (h + 1) * 2.5, col = z * 3.2 + (static_cast<int>(std::floor(row)) % 2) * 0.5;
    const bool mortar = Frac(row) < 0.12 || Frac(col) < 0.08 * (1 + ax * 0.3);
    const double side = dx < 0 ? 1.0 : 0.82;
    return Rgb(mortar ? 0x4a2c1c : 0xb05a34, light * side);
  }
  if (dy > 0) {  // the floor: a checker of stone slabs
    const double z = 1 / ay, x = dx / ay;
    const bool dark = (static_cast<int>(std::floor(x * 1.5 + 8)) + static_cast<int>(std::floor(z * 3))) % 2;
    return Rgb(dark ? 0x55555e : 0x74747c, light);
  }
  return Rgb(0x2c2c3c, light * 0.9);  // the ceiling
}

// The editor: a map seen from above on a grid, with walls, the portal cell,
// the start arrow and a pencil over it.
Colour Map(double u, double v) {
  constexpr int kCells = 6;
  constexpr const char* kRows[kCells] = {"######", "#....#", "#.##P#", "#.#..#", "#S...#", "######"};
  const double lo = 0.14, hi = 0.86;
  // The pencil, from the lower right towards the middle.
  const double px = u - 0.84, py = v - 0.84;
  const double along = (-px - py) / std::sqrt(2.0), across = (px - py) / std::sqrt(2.0);
  if (along > 0 && along < 0.52) {
    const double width = along < 0.1 ? along * 0.6 : 0.06;
    if (std::fabs(across) < width) {
      if (along < 0.035) return Rgb(0x303030);
      if (along < 0.1) return Rgb(0xe8c898);
      if (along > 0.45) return Rgb(0xe07070);
      return Rgb(across > 0 ? 0xf0b020 : 0xd89010);
    }
  }
  if (u < lo || u >= hi || v < lo || v >= hi) return Rgb(0x1c2434);
  const double gx = (u - lo) / (hi - lo) * kCells, gy = (v - lo) / (hi - lo) * kCells;
  const char cell = kRows[static_cast<int>(gy)][static_cast<int>(gx)];
  if (Frac(gx) < 0.06 || Frac(gy) < 0.06) return Rgb(0x3a4660);
  const double fx = Frac(gx) - 0.5, fy = Frac(gy) - 0.5;
  switch (cell) {
    case '#': return Rgb(((static_cast<int>(gx) + static_cast<int>(gy)) % 2) ? 0xa85430 : 0x944a2a);
    case 'P': return Portal(fx * 2.4, fy * 2.4);
    case 'S':  // an arrow pointing right
      if (fx > -0.3 && fx < 0.3 && std::fabs(fy) < (0.3 - fx) * 0.5) return Rgb(0x40e060);
      return Rgb(0x6c6c74);
    default: return Rgb(0x6c6c74);
  }
}

}  // namespace

std::vector<uint32_t> DrawIcon(IconKind kind, int size) {
  // Each pixel averages samples x samples points, so small icons stay smooth.
  const int samples = std::clamp(512 / size, 3, 8);
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Colour sum;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const double u = (x + (sx + 0.5) / samples) / size, v = (y + (sy + 0.5) / samples) / size;
          if (!InRoundedSquare(u, v)) continue;
          const Colour c = kind == IconKind::kGame ? Corridor(u, v) : Map(u, v);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + 1};
        }
      if (sum.a == 0) continue;
      auto channel = [&](double total) {
        return static_cast<uint32_t>(std::clamp(total / sum.a + 0.5, 0.0, 255.0));
      };
      const uint32_t alpha = static_cast<uint32_t>(sum.a * 255 / (samples * samples) + 0.5);
      pixels[static_cast<size_t>(y) * size + x] = alpha << 24 | channel(sum.r) << 16 | channel(sum.g) << 8 | channel(sum.b);
    }
  return pixels;
}
