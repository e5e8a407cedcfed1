// murok-level map IN.dat -o map.bmp: a top-down picture of a level.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "game/entity_kinds.h"
#include "hud/draw.h"
#include "tools/level/commands.h"
#include "tools/levelsrc/engine_view.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/bmp_image.h"
#include "world/level_fields.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

namespace {

// Draws a loaded level from above into a BMP image. RunMap parses the options, has the engine load
// the level into gEngine, and passes DrawMap's image through EncodeBmp32 to WriteWholeFile.
// DrawMap reads the level from that global state, so loading must come first. It gathers the
// panel's lines before creating the image, because their number helps to set the height, then
// paints in layers: cells, lights, portals, entities, start and panel, with later layers covering
// earlier ones. Positions are in world units, 64 to a cell, and are scaled by s / 64.
constexpr double kPi = 3.14159265358979323846;

void MapHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level map IN.dat -o OUT.bmp [--scale N] [--textures PACK]\n"
               "\n"
               "Draws the level file IN.dat from above into a BMP image: walls with\n"
               "their textures, floors in the colour of the lightmap, closed doors\n"
               "(orange frame), open doors (orange outline), glass (blue), portals\n"
               "(magenta, with their target written next to them), entities by kind,\n"
               "lights with the circle of their radius and the start with its view\n"
               "direction (green arrow). A panel on the right lists portals, lights\n"
               "and the entity legend.\n"
               "\n"
               "  --scale N        pixels per cell, 8 to 64 (default 16)\n"
               "  --textures PACK  texture pack to draw walls with (default: the\n"
               "                   game's assets/textures/texturepack.bin, if present)\n"
               "\n"
               "The level is loaded by the engine's own loader, so a file the game\n"
               "rejects is rejected here too.\n"
               "\n"
               "Exit status: 0 when the picture was written, 1 when the level is\n"
               "rejected or the picture cannot be written, 2 on a usage error or an\n"
               "input that is no regular file or larger than its format allows.\n");
}


// Clipped drawing on an image it does not own; the image must outlive the canvas. The shapes set
// their pixels through Put, which drops those outside, so callers may let circles and labels run
// over the edge.
class Canvas {
 public:
  explicit Canvas(Image& image) : im_(image) {}
  void Put(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < im_.width && y < im_.height) im_.At(x, y) = c;
  }
  void Fill(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Put(i, j, c);
  }
  // The four bars lie inside the w by h rectangle, so frames of neighbouring cells do not overlap.
  void Frame(int x, int y, int w, int h, int thickness, uint32_t c) {
    Fill(x, y, w, thickness, c);
    Fill(x, y + h - thickness, w, thickness, c);
    Fill(x, y, thickness, h, c);
    Fill(x + w - thickness, y, thickness, h, c);
  }
  void Blend(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= im_.width || y >= im_.height) return;
    uint32_t& p = im_.At(x, y);
    p = ((p & 0xFEFEFE) >> 1) + ((c & 0xFEFEFE) >> 1);
  }
  void Line(double x0, double y0, double x1, double y1, uint32_t c) {
    // One step per pixel of the longer axis, plus one. The extra step keeps n at 1 or more, so a
    // line of zero length does not divide by zero; from (0,0) to (3,1) n is 4 and five points are
    // set.
    int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      double t = static_cast<double>(i) / n;
      Put(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  // dash 0: solid; otherwise on and off runs of that many points.
  void Circle(double cx, double cy, double r, uint32_t c, int dash) {
    // A circle is about 6.28 r pixels round, so 7 r points leave no gaps: a radius of 16 gets 112
    // points for some 101 pixels. Small circles get at least 32.
    int n = std::max(32, static_cast<int>(r * 7));
    for (int i = 0; i < n; ++i) {
      // With a dash of 6, points 0 to 5 are drawn and 6 to 11 skipped; with 1, every other point
      // is.
      if (dash && (i / dash) % 2) continue;
      double a = 2 * kPi * i / n;
      Put(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a))), c);
    }
  }
  void Disc(double cx, double cy, double r, uint32_t fill, uint32_t edge) {
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Distance is measured from the pixel's centre. For a radius of 5, pixels up to 4 away get
        // the fill and those between 4 and 5 the edge, so the outline is about one pixel wide.
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r - 1) Put(x, y, fill);
        else if (d <= r) Put(x, y, edge);
      }
  }
  // The game's 8 by 8 font, with a one-pixel shadow like the HUD's.
  void Text(int x, int y, const std::string& s, uint32_t c) {
    // Reading the characters as unsigned keeps codes above 127 from becoming negative indexes into
    // the font.
    for (unsigned char ch : s) {
      const uint8_t* glyph = &Font8x8[ch * 8];
      // The whole shadow is drawn before the glyph; in a single pass, the shadow of one pixel
      // would cover its neighbour in the letter.
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if (glyph[row] & (0x80 >> col)) {
            Put(x + col + 1, y + row + 1, 0x000000);
          }
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if (glyph[row] & (0x80 >> col)) Put(x + col, y + row, c);
      x += 8;
    }
  }

 private:
  Image& im_;
};

// Maps a pixel of a cell to the nearest of 128 by 128 texels: at scale 16, u = 5 reads column 40.
// u and v must be below scale to stay inside the texture. The mask drops the top byte.
uint32_t Texel(const uint32_t* texture, int u, int v, int scale) {
  return texture[(v * 128 / scale) * 128 + (u * 128 / scale)] & 0xFFFFFF;
}

// Works on each channel by itself, so nothing carries into the next: 0x101010 at 3/4 gives
// 0x0C0C0C. num must not exceed den, or a channel could outgrow its 8 bits.
uint32_t Darken(uint32_t c, int num, int den) {
  uint32_t r = ((c >> 16) & 0xFF) * num / den, g = ((c >> 8) & 0xFF) * num / den, b = (c & 0xFF) * num / den;
  return (r << 16) | (g << 8) | b;
}

const char* LightTypeName(uint32_t type) {
  const LightTypeInfo* t = FindLightType(type);
  return t ? t->name : "other";
}

// The kind an entity is drawn as: its kind, or a barrel for an inert entity
// with the barrel's texture (it explodes when shot all the same).
const EntityKindInfo& KindOf(int i) {
  const EngineState& g = gEngine;
  const EntityKindInfo* kind = FindEntityKind(static_cast<uint32_t>(g.entityState.kind[i]));
  // A kind number without a table entry is treated like an inert one, so the texture decides
  // between barrel and inert for both.
  if (kind != nullptr && kind->kind != kKindInert) return *kind;
  return *FindEntityKind(g.entities.records[i].texture == kBarrelTexture ? kKindBarrel : kKindInert);
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // Longer results are cut at 255 characters; vsnprintf still ends them with a zero.
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// s is the number of pixels per cell, so the map is a square of 32 * s pixels with the panel to
// its right.
Image DrawMap(int s, const std::string& title) {
  const EngineState& g = gEngine;
  const int side = 32 * s;
  const int panelX = side + 8;
  std::vector<std::pair<std::string, uint32_t>> panel;
  panel.push_back({title, 0xFFFFFF});
  panel.push_back({Format("start %d,%d angle %d", CellOf(g.player.x), CellOf(g.player.y), g.player.angle), 0x40FF40});
  // As an unsigned number, a negative mode is also past the last name and prints "?".
  const uint32_t mode = static_cast<uint32_t>(g.light.LightingMode);
  panel.push_back({Format("lighting %s, flashlight %s", mode < kLightingModeCount ? kLightingModeNames[mode] : "?",
                          g.light.flashlightOn ? "on" : "off"),
                   0xC0C0C0});
  panel.push_back({"", 0});
  panel.push_back({Format("portals: %d", g.transition.portalCount), 0xFF60FF});
  for (int i = 0; i < g.transition.portalCount; ++i) {
    const PortalRecord& p = g.portals.records[i];
    panel.push_back({Format(" %d (%d,%d) %.31s %d,%d%s", i, p.cellX, p.cellY, p.targetName, p.destX, p.destY,
                            p.fade ? " fade" : ""),
                     0xFF60FF});
  }
  // This is the highest slot in use, not the number of lights: with slots 1 and 3 filled it is 3,
  // so the loops below still reach the third one.
  int lightCount = 0;
  for (int s2 = 1; s2 <= kMaxLevelLights; ++s2)
    if (g.light.lightSlots[s2].radius != 0) lightCount = s2;
  panel.push_back({Format("lights: %d", lightCount), 0xFFFF80});
  for (int i = 1; i <= lightCount; ++i) {
    const LightRecord& l = g.light.lightSlots[i];
    // The colour is raised by 0x404040 so that a dark light's line stays readable on the panel.
    panel.push_back({Format(" %d %s (%u,%u) r%u i%u%s%s%s", i, LightTypeName(l.type), l.x, l.y, l.radius, l.baseIntensity,
                            l.flags & kLightNeedsSight ? " sight" : "", l.flags & kLightFlicker ? " flicker" : "",
                            l.flags & kLightActive ? "" : " off"),
                     (l.colour & 0xFFFFFF) | 0x404040});
  }
  panel.push_back({Format("entities: %d", g.entities.count), 0xFFFFFF});
  int perKind[kEntityKindCount] = {};
  // Entities with texture 0 are neither counted here nor drawn below, which keeps the legend in
  // step with the picture.
  for (int i = 0; i < g.entities.count; ++i)
    if (g.entities.records[i].texture != 0) perKind[KindOf(i).kind]++;
  // The legend lists the kinds by number.
  const size_t legendAt = panel.size();
  for (int k = 0; k < kEntityKindCount; ++k) {
    const EntityKindInfo& kind = *FindEntityKind(static_cast<uint32_t>(k));
    panel.push_back({Format("   %s: %d", kind.name, perKind[k]), kind.mapColour});
  }

  const int panelWidth = 40 * 8;
  // Rows are 11 pixels apart. At scale 8 the map is 256 pixels high, so a panel of 40 rows sets
  // the height instead, at 448.
  const int height = std::max(side, static_cast<int>(panel.size()) * 11 + 8);
  Image image(side + panelWidth, height, 0x101010);
  Canvas c(image);

  // Cells.
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx) {
      const int code = g.world.grid.cells[CellIndex(cx, cy)];
      // The low four bits of a cell's code choose both its role and its texture slot.
      const TileRole role = kTiles[code & 15].role;
      const int x0 = cx * s, y0 = cy * s;
      // Raises each channel to at least 0x10, so an unlit floor does not come out black.
      const uint32_t floor = g.light.Lightmap[CellIndex(cx, cy)] | 0x101010;
      for (int v = 0; v < s; ++v)
        for (int u = 0; u < s; ++u) {
          uint32_t colour;
          // The darker first row and column of floor cells form the grid lines. For glass, the
          // mask clears the low bit of each channel before the shift, so it cannot slide into the
          // next one; half a channel is at most 0x7F, and adding up to 0x70 still fits.
          if (role == kRoleEmpty || role == kRoleOpenDoor) colour = (u == 0 || v == 0) ? Darken(floor, 3, 4) : floor;
          else if (role == kRoleGlass) colour = ((floor & 0xFEFEFE) >> 1) + 0x305070;
          else if (role == kRolePortal) colour = Texel(g.portalTexture.texels, u, v, s);
          else colour = Darken(Texel(g.textures.slots[code & 15], u, v, s), 7, 8);
          c.Put(x0 + u, y0 + v, colour);
        }
      const int t = std::max(1, s / 8);
      if (role == kRoleClosedDoor) c.Frame(x0, y0, s, s, t, 0xFF9020);
      // The outline of an open door is thin and set in by t: at scale 16, t is 2 and the outline
      // is 12 by 12, which tells it from a closed door's thick frame.
      if (role == kRoleOpenDoor) c.Frame(x0 + t, y0 + t, s - 2 * t, s - 2 * t, 1, 0xFF9020);
      if (role == kRoleGlass) c.Frame(x0, y0, s, s, 1, 0x80D0FF);
    }

  // Lights: radius circles (dotted static, dashed pulse, solid steady).
  for (int i = 1; i <= lightCount; ++i) {
    const LightRecord& l = g.light.lightSlots[i];
    // At scale 16, a light at x = 96 lands on pixel 24, the middle of cell 1.
    const double lx = l.x * s / 64.0, ly = l.y * s / 64.0;
    const uint32_t colour = (l.flags & kLightActive) ? (l.colour & 0xFFFFFF) | 0x202020 : 0x606060;
    c.Circle(lx, ly, l.radius * s / 64.0, colour, l.type == kLightStatic ? 1 : l.type == kLightPulse ? 6 : 0);
    c.Disc(lx, ly, std::max(2.0, s / 6.0), colour, 0xFFFFFF);
  }

  // Portals: frame on the trigger cell, index and target next to it.
  for (int i = 0; i < g.transition.portalCount; ++i) {
    const PortalRecord& p = g.portals.records[i];
    c.Frame(p.cellX * s, p.cellY * s, s, s, std::max(1, s / 8), 0xFF40FF);
    std::string label = Format("%d %.31s %d,%d", i, p.targetName, p.destX, p.destY);
    int tx = (p.cellX + 1) * s + 2;
    // A label that would run past the map's right edge moves to the left of its cell. At scale 16,
    // twelve characters beside cell 30 would start at 498 and end at 594, beyond 512, so they
    // start at 382 instead.
    if (tx + static_cast<int>(label.size()) * 8 > side) tx = p.cellX * s - 2 - static_cast<int>(label.size()) * 8;
    c.Text(std::max(0, tx), p.cellY * s + (s - 8) / 2, label, 0xFF80FF);
  }

  // Entities by kind.
  for (int i = 0; i < g.entities.count; ++i) {
    const EntityRecord& e = g.entities.records[i];
    if (e.texture == 0) continue;
    const EntityKindInfo& k = KindOf(i);
    const double ex = e.x * s / 64.0, ey = e.y * s / 64.0;
    c.Disc(ex, ey, std::max(3.0, s * 0.4), k.mapColour, 0x000000);
    // The letter is 8 pixels wide. At scale 12 the disc is about 10 across and holds it; at
    // smaller scales the disc stands alone.
    if (s >= 12) c.Text(static_cast<int>(ex) - 4, static_cast<int>(ey) - 4, std::string(1, k.mapLetter), 0xFFFFFF);
  }

  // The start: an arrow along the view angle.
  {
    const double px = g.player.x * s / 64.0, py = g.player.y * s / 64.0;
    // A full turn is 512 units, so 128 is a quarter turn, which points down because y grows
    // downwards in the image.
    const double a = g.player.angle * 2 * kPi / 512;
    const double len = s * 0.9;
    const double tipX = px + std::cos(a) * len, tipY = py + std::sin(a) * len;
    c.Disc(px, py, std::max(2.0, s / 4.0), 0x40FF40, 0x000000);
    // Three lines start one pixel apart, across the view direction, and meet at the tip, giving a
    // shaft that tapers.
    for (int w = -1; w <= 1; ++w) c.Line(px + w * std::sin(a), py - w * std::cos(a), tipX, tipY, 0x40FF40);
    c.Line(tipX, tipY, tipX - std::cos(a - 0.5) * s * 0.4, tipY - std::sin(a - 0.5) * s * 0.4, 0x40FF40);
    c.Line(tipX, tipY, tipX - std::cos(a + 0.5) * s * 0.4, tipY - std::sin(a + 0.5) * s * 0.4, 0x40FF40);
  }

  // The panel.
  for (size_t i = 0; i < panel.size(); ++i) {
    const int y = 6 + static_cast<int>(i) * 11;
    // The disc and letter fit into the three spaces that begin a legend row.
    if (i >= legendAt) {
      const EntityKindInfo& k = *FindEntityKind(static_cast<uint32_t>(i - legendAt));
      c.Disc(panelX + 8, y + 4, 5, k.mapColour, 0x000000);
      c.Text(panelX + 5, y, std::string(1, k.mapLetter), 0xFFFFFF);
    }
    c.Text(panelX, y, panel[i].first, panel[i].second);
  }
  return image;
}

int RunMap(int argc, char** argv) {
  std::string input, output, pack;
  int scale = 16;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      MapHelp(stdout);
      return kExitOk;
    }
    // An option given last, without its value, fails this test and the two after it, and is
    // reported as an unknown option.
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (!std::strcmp(argv[i], "--textures") && i + 1 < argc) {
      pack = argv[++i];
    } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      // Text after the number, as in "16x", leaves end short of the terminator. An empty value
      // parses as 0 and falls to the range test.
      if (*end != 0 || v < 8 || v > 64) {
        std::fprintf(stderr, "murok-level map: --scale takes 8 to 64 pixels per cell\n");
        return kExitUsage;
      }
      scale = static_cast<int>(v);
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::fprintf(stderr, "murok-level map: unknown option '%s'\n\n", argv[i]);
      MapHelp(stderr);
      return kExitUsage;
    } else if (input.empty()) {
      input = argv[i];
    } else {
      std::fprintf(stderr, "murok-level map: one level file at a time\n\n");
      MapHelp(stderr);
      return kExitUsage;
    }
  }
  if (input.empty() || output.empty()) {
    MapHelp(stderr);
    return kExitUsage;
  }
  // Refused inputs are caught before the engine loads anything, so they exit with 2, while a level
  // that fails to load exits with 1.
  if (ReportRefusedLevelAndPack("murok-level map", input, pack)) return kExitUsage;
  std::string error;
  if (!SetUpEngineWithLevel(input, pack, error)) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitRejected;
  }
  std::string title = input;
  // Both kinds of slash count, so "levels/one.dat" and "levels\one.dat" are both titled "one.dat".
  size_t slash = title.find_last_of("/\\");
  if (slash != std::string::npos) title = title.substr(slash + 1);
  std::vector<uint8_t> bytes = EncodeBmp32(DrawMap(scale, title));
  if (!WriteWholeFile(output, bytes)) {
    std::fprintf(stderr, "murok-level map: cannot write %s\n", output.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

const LevelCommand kMapCommand = {"map", "draw a level from above into a BMP image", RunMap, MapHelp};
