/*
 * Gives the lighting settings and light records a uniform view as numbered 32-bit fields, and
 * computes lightmap colours. Two tables hold each field's label and inclusive range; the setters
 * test a value against them before writing and return an empty string on success or the reason for
 * a refusal. The brush works in two steps: BrushCells picks cell indices and PaintLightmap colours
 * them. No state is kept between calls.
 */
#include "editor/core/lighting_model.h"

#include "tools/levelsrc/lightmap_bake.h"
#include "world/grid_units.h"

namespace editor {

namespace {

// The order must match the pointers in HeaderWord: an index picks the range here and the word to
// write there.
const LightingField kHeaderFields[kLightingHeaderFields] = {
    {"lighting mode", 0, 2},      {"ambient level", 0, 255},       {"flashlight on", 0, 1},
    {"flashlight range", 32, 2048}, {"flashlight intensity", 0, 255}, {"flashlight cone", 1, 96},
};

// The order must match the 32-bit words of LightRecord, because LightValue and SetLightField use
// the same index to step through the record.
const LightingField kLightFieldsTable[kLightFields] = {
    {"x", 0, 2047},          {"y", 0, 2047},       {"radius", 1, 2048},    {"base intensity", 0, 255},
    {"current intensity", 0, 255}, {"type", 0, 4},  {"flags", 0, 7},       {"colour", 0, 0xFFFFFF},
    {"fade step", 0, 0xFFFFFFFFu}, {"reserved", 0, 0xFFFFFFFFu},
};

// Takes no range check of its own; an index outside 0 to 5 would read past the pointer array, so
// callers must keep to it.
uint32_t* HeaderWord(LightingHeader& h, int index) {
  uint32_t* words[kLightingHeaderFields] = {&h.mode, &h.ambient, &h.flashlightOn,
                                            &h.flashlightRange, &h.flashlightIntensity, &h.flashlightCone};
  return words[index];
}

std::string OutOfRange(const LightingField& f, uint32_t value) {
  return std::string(f.label) + " " + std::to_string(value) + " is outside " + std::to_string(f.min) + " to " +
         std::to_string(f.max);
}

}  // namespace

const LightingField& LightingHeaderField(int index) { return kHeaderFields[index]; }

uint32_t LightingHeaderValue(const LightingHeader& header, int index) {
  // HeaderWord needs a header it may change, so the read goes through a copy.
  LightingHeader copy = header;
  return *HeaderWord(copy, index);
}

std::string SetLightingHeaderField(LightingHeader& header, int index, uint32_t value) {
  if (index < 0 || index >= kLightingHeaderFields) return "no such field";
  const LightingField& f = kHeaderFields[index];
  if (value < f.min || value > f.max) return OutOfRange(f, value);
  *HeaderWord(header, index) = value;
  return "";
}

const LightingField& LightField(int index) { return kLightFieldsTable[index]; }

uint32_t LightValue(const LightRecord& light, int index) {
  return reinterpret_cast<const uint32_t*>(&light)[index];
}

std::string SetLightField(LightRecord& light, int index, uint32_t value) {
  if (index < 0 || index >= kLightFields) return "no such field";
  const LightingField& f = kLightFieldsTable[index];
  if (value < f.min || value > f.max) return OutOfRange(f, value);
  // The table's range 0 to 4 would let 2 and 3 through, so the type is tested a second time
  // against the three known values.
  if (index == 5 && value != kLightStatic && value != kLightSteady && value != kLightPulse)
    return "type " + std::to_string(value) + " is not 0 (static), 1 (steady) or 4 (pulse)";
  reinterpret_cast<uint32_t*>(&light)[index] = value;
  return "";
}

// The radius of 256 world units is four cells. Base and current intensity start equal, and the
// fields not set here stay zero.
LightRecord NewLight(int cx, int cy) {
  LightRecord l = {};
  l.x = static_cast<uint32_t>(CellCentre(cx));
  l.y = static_cast<uint32_t>(CellCentre(cy));
  l.radius = 256;
  l.baseIntensity = l.currentIntensity = 200;
  l.type = kLightSteady;
  l.flags = kLightActive;
  l.colour = 0xFFFFFF;
  return l;
}

std::array<uint32_t, kMapCells> BakeLightmap(const LevelData& level, uint32_t base) {
  std::array<uint32_t, kMapCells> lightmap;
  // The top byte is dropped before baking, as lightmap colours have 24 bits.
  lightmap.fill(base & 0xFFFFFF);
  BakeStaticLights(level.map.data(), level.lights.data(), static_cast<int>(level.lights.size()), lightmap.data());
  return lightmap;
}

uint32_t AmbientGrey(uint32_t ambient) {
  // Capped so that the multiplication cannot carry from one colour channel into the next: 300
  // becomes 255 and gives 0xFFFFFF.
  const uint32_t a = ambient > 255 ? 255 : ambient;
  return a * 0x010101u;
}

// Adding the radius to its square rounds the brush out. Radius 1 has a limit of 2, so the
// diagonals count and nine cells are covered; radius 2 has a limit of 6, which takes (2, 1) at 5
// but leaves out (2, 2) at 8. Radius 0 gives the one cell, a negative radius none.
std::vector<int> BrushCells(int cx, int cy, int radius) {
  std::vector<int> cells;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (x < 0 || y < 0 || x > 31 || y > 31 || dx * dx + dy * dy > radius * radius + radius) continue;
      cells.push_back(CellIndex(x, y));
    }
  return cells;
}

int PaintLightmap(std::array<uint32_t, kMapCells>& lightmap, const std::vector<int>& cells, uint32_t colour) {
  int changed = 0;
  for (int c : cells) {
    // Cells already of that colour are skipped, so a cell listed twice counts once and a result of
    // 0 means nothing changed.
    if (c < 0 || c >= kMapCells || lightmap[static_cast<size_t>(c)] == (colour & 0xFFFFFF)) continue;
    lightmap[static_cast<size_t>(c)] = colour & 0xFFFFFF;
    ++changed;
  }
  return changed;
}

// Whole ticks only: from tick 1, 100 ms give 6 ticks and so tick 7. The result wraps around at 32
// bits.
uint32_t LightTickAfter(uint32_t start, uint64_t ms) { return start + static_cast<uint32_t>(ms / 16); }

}  // namespace editor
