// The lighting dock's model: the fields of the lighting header and of a
// light with their ranges, the lightmap bake of the level tool, painting
// the lightmap by hand, and the light animation clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor {

struct LightingField {
  const char* label;
  uint32_t min, max;
};

// The six settings of the header in file order: mode, ambient, flashlight
// on, range, intensity, cone.
constexpr int kLightingHeaderFields = 6;
const LightingField& LightingHeaderField(int index);
uint32_t LightingHeaderValue(const LightingHeader& header, int index);
// Refuses (with why, the header left as it was) a value out of range.
std::string SetLightingHeaderField(LightingHeader& header, int index, uint32_t value);

// The ten fields of a light in record order; the type takes 0, 1 or 4 only.
constexpr int kLightFields = 10;
const LightingField& LightField(int index);
uint32_t LightValue(const LightRecord& light, int index);
std::string SetLightField(LightRecord& light, int index, uint32_t value);
// A new steady, active white light at the centre of a cell.
LightRecord NewLight(int cx, int cy);

// The lightmap murok-level build bakes: every cell `base`, then the light of
// the static lights added to the open cells.
std::array<uint32_t, kMapCells> BakeLightmap(const LevelData& level, uint32_t base);
// The grey of the ambient level (ambient 40 gives 0x282828, the lightmap of
// a level without lighting), the base the editor bakes on.
uint32_t AmbientGrey(uint32_t ambient);

// The cells a round brush of `radius` cells covers around (cx, cy), inside the grid.
std::vector<int> BrushCells(int cx, int cy, int radius);
// Sets those cells to the colour; the count of cells that changed.
int PaintLightmap(std::array<uint32_t, kMapCells>& lightmap, const std::vector<int>& cells, uint32_t colour);

// The light animation tick after `ms` milliseconds of playing from `start`:
// the game's 62.5 frames per second, one tick per 16 ms.
uint32_t LightTickAfter(uint32_t start, uint64_t ms);

}  // namespace editor
