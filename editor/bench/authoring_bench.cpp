// Speed of the scene timeline and the lightmap bake:
//   SceneScrub: scrubbing the timeline through the editor's preview session,
//     one frame per new tick (the scene state at the tick, the request checked
//     and sent, the engine's frame back); items per second are frames per second.
//   BakeFullLevel: the lightmap bake of a full level (13 static lights with
//     the sight test over an open map with pillars).
//   AnalyseBusyLevel: the map analysis dock's checks after an edit (the
//     game's loader, the warnings and the darkness measure).
#include <benchmark/benchmark.h>

#include <string>

#include "editor/core/lighting_model.h"
#include "editor/core/map_analysis.h"
#include "editor/core/scene_preview.h"
#include "editor/core/scene_timeline.h"
#include "scene/scene_player.h"
#include "world/grid_units.h"

namespace {

using namespace editor;

SceneText Text(const char* s) {
  SceneText t = {};
  for (int i = 0; s[i] && i < 95; ++i) t.bytes[i] = s[i];
  return t;
}

// A walled room with pillars, a lit lightmap and a scene of moves, turns,
// subtitles and fades lasting 1,200 ticks.
LevelData BusyLevel() {
  LevelData level = NewLevelData();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool border = x == 0 || y == 0 || x == 31 || y == 31;
      const bool pillar = x % 6 == 3 && y % 6 == 3;
      level.SetTile(x, y, border ? 1 : pillar ? 3 : 0);
    }
  level.lighting.mode = 2;
  for (int i = 0; i < 13; ++i) {
    LightRecord l = NewLight(2 + (i * 7) % 28, 2 + (i * 11) % 28);
    l.type = i < 8 ? kLightStatic : kLightPulse;
    l.flags = kLightActive | kLightNeedsSight;
    l.radius = 700;
    l.colour = 0xFFC080 ^ static_cast<uint32_t>(i * 0x102030);
    level.lights.push_back(l);
  }
  level.lightmap = BakeLightmap(level, 0x202020);
  level.texts = {Text("THE TIMELINE"), Text("SCRUBBED\nAT SPEED")};
  for (int i = 0; i < 10; ++i) {
    const uint16_t t = static_cast<uint16_t>(i * 120);
    // Even cells, never a pillar.
    level.events.push_back({t, kSceneMoveCamera, 0, static_cast<uint32_t>(CellCentre(2 + 2 * i)),
                            static_cast<uint32_t>(CellCentre(28 - 2 * i)), 100});
    level.events.push_back({t, kSceneTurnCamera, 0, static_cast<uint32_t>(ReduceAngle(i * 97)), 60, 0});
    level.events.push_back({t, kSceneShowText, 0, static_cast<uint32_t>(i & 1), 80, 0});
    level.events.push_back({t, kSceneFade, 0, static_cast<uint32_t>(i % 3 == 0 ? 8 : 0), 30, 0});
  }
  level.events.push_back({1200, kSceneEnd, 0, 0, 0, 0});
  return level;
}

void SceneScrub(benchmark::State& state) {
  const LevelData level = BusyLevel();
  PreviewSession session({MUROK_GAME_EXE});
  std::string error;
  if (!session.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const uint32_t end = SceneEndTick(level);
  uint32_t tick = 0;
  std::vector<uint32_t> frame;
  for (auto _ : state) {
    ViewSettings view = ViewFromStart(level);
    ApplySceneFrame(SceneFrameAt(level, tick), view);
    if (session.Render(level, view, frame, error) != PreviewSession::Result::kFrame) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(frame.data());
    tick = (tick + 7) % (end + 1);  // a drag jumps several ticks per frame
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SceneScrub)->Unit(benchmark::kMillisecond)->UseRealTime();

void BakeFullLevel(benchmark::State& state) {
  LevelData level = BusyLevel();
  for (LightRecord& l : level.lights) l.type = kLightStatic;
  for (auto _ : state) benchmark::DoNotOptimize(BakeLightmap(level, 0x202020));
}
BENCHMARK(BakeFullLevel)->Unit(benchmark::kMillisecond);

void AnalyseBusyLevel(benchmark::State& state) {
  const LevelData level = BusyLevel();
  // The whole path: a level the game accepts gets every warning and the darkness measure.
  if (HasErrors(AnalyseLevel(level, {}))) {
    state.SkipWithError(AnalyseLevel(level, {})[0].message.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(AnalyseLevel(level, {}));
}
BENCHMARK(AnalyseBusyLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
