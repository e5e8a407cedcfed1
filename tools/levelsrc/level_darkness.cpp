// How bright the walls near the start look in the engine's own render.
#include <algorithm>

#include "app/engine_state.h"
#include "lighting/light_state.h"
#include "render/raycaster.h"
#include "tools/levelsrc/engine_load.h"
#include "tools/levelsrc/engine_view.h"
#include "tools/levelsrc/level_lints.h"
#include "world/grid_units.h"

namespace {

constexpr int32_t kNearWallDepth = 2 * 64;  // two cells, in world units

int BrightestChannel(uint32_t c) { return std::max({(c >> 16) & 255u, (c >> 8) & 255u, c & 255u}); }

}  // namespace

bool MeasureNearWallBrightness(const std::vector<uint8_t>& bytes, const std::string& texturePack, int& brightness) {
  TemporaryFile file(bytes);
  std::string error;
  if (file.path().empty() || !SetUpEngineWithLevel(file.path(), texturePack, error)) return false;
  EngineState& g = gEngine;
  AnimateLights();  // as the game's first frame does before it renders
  const int32_t startAngle = g.player.angle;
  // The rows around the horizon always show the wall of a column; the
  // columns whose wall is within two cells are the ones measured. When no
  // wall is that near, the nearest walls are.
  struct Sample { int32_t depth; int value; };
  std::vector<Sample> samples;
  for (int turn = 0; turn < 4; ++turn) {
    g.player.angle = ReduceAngle(startAngle + turn * 128);
    RenderWorld();
    for (int x = 0; x < kScreenWidth; ++x) {
      int sum = 0;
      for (int y = kScreenHeight / 2 - 2; y < kScreenHeight / 2 + 2; ++y) sum += BrightestChannel(g.frame.pixels[y * kScreenWidth + x]);
      samples.push_back({g.WallDepth[x], sum / 4});
    }
  }
  g.player.angle = startAngle;
  int32_t limit = kNearWallDepth;
  int32_t nearest = samples.front().depth;
  for (const Sample& s : samples) nearest = std::min(nearest, s.depth);
  limit = std::max(limit, nearest);
  long total = 0, count = 0;
  for (const Sample& s : samples)
    if (s.depth <= limit) {
      total += s.value;
      ++count;
    }
  brightness = count ? static_cast<int>(total / count) : 0;
  return true;
}
