// The preview link's round trip (state 1 written to state 2 seen) on a stress
// view, beside RenderWorld alone on the same view, so the cost of the link
// itself shows: the copies, the lighting install and the hand-over.
//
// The round trip needs the game binary: $MUROK_GAME_EXE, else "murok" beside
// this benchmark. Without it that benchmark is skipped.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "lighting/light_state.h"
#include "preview/preview.h"
#include "render/raycaster.h"
#include "tools/preview/preview_client.h"
#include "world/textures.h"
#include "world/tile_codes.h"

namespace mp = murok_preview;

namespace {

// Lighting mode 2, 13 lights that need line of sight, 32 sprites, glass.
struct StressView {
  uint8_t map[1024];
  EntityRecord entities[32];
  LightRecord lights[13];
  uint32_t lightmap[1024];
  LightingHeader header{2, 40, 1, 384, 240, 45, 1, 0};
  uint32_t x = CellCentre(3u), y = CellCentre(16u), angle = 0, tick = 123;
  uint32_t ceiling = 0x303848, floor = 0x282018;
};

StressView MakeStressView() {
  StressView v;
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      bool edge = cx == 0 || cy == 0 || cx == 31 || cy == 31;
      uint8_t code = edge ? 1 : 0;
      if (!edge && cx % 6 == 0 && cy % 5 == 0) code = static_cast<uint8_t>(2 + (cx + cy) % 3);
      v.map[CellIndex(cx, cy)] = code;
      v.lightmap[CellIndex(cx, cy)] = 0x181818 + static_cast<uint32_t>((cx * 3 + cy * 5) % 40) * 0x010101;
    }
  }
  for (int cy = 10; cy < 23; cy += 2) v.map[CellIndex(9, cy)] = kTileGlass;
  for (int cy = 11; cy < 22; cy += 3) v.map[CellIndex(15, cy)] = kTileGlass;
  // The sprites stand in a fan in front of the camera.
  for (int i = 0; i < 32; ++i) {
    int32_t ex = 5 * 64 + (i % 8) * 90;
    int32_t ey = 12 * 64 + (i / 8) * 120 + (i % 3) * 20;
    v.entities[i] = EntityRecord{ex, ey, static_cast<uint32_t>(10 + i % 6), (i % 4 == 0) ? 0x18000u : 0u, 0, 0};
  }
  const uint32_t types[3] = {kLightSteady, kLightPulse, kLightSteady};
  for (int i = 0; i < 13; ++i) {
    uint32_t flags = kLightActive | kLightNeedsSight | ((i % 2) ? kLightFlicker : 0);
    uint32_t colour = (i % 3 == 0) ? 0xFF8040 : (i % 3 == 1) ? 0x40A0FF : 0xFFFFFF;
    v.lights[i] = LightRecord{static_cast<uint32_t>(4 * 64 + (i % 5) * 130), static_cast<uint32_t>(11 * 64 + (i / 5) * 150),
                              350, 200, 200, types[i % 3], flags, colour, 0, 0};
  }
  return v;
}

void InstallInEngine(const StressView& v) {
  ResetEngineState();
  BuildAngleTables();
  UseGeneratedTextures();
  std::memcpy(gEngine.world.grid.cells, v.map, sizeof(v.map));
  std::memcpy(gEngine.entities.records, v.entities, sizeof(v.entities));
  gEngine.entities.count = 32;
  gEngine.world.ceilingColour = v.ceiling;
  gEngine.world.floorColour = v.floor;
  ApplyLevelLighting(&v.header, v.lights, 13, v.lightmap);
  gEngine.light.lightTick = v.tick - 1;
  AnimateLights();
  gEngine.player.x = static_cast<int32_t>(v.x);
  gEngine.player.y = static_cast<int32_t>(v.y);
  gEngine.player.angle = static_cast<int32_t>(v.angle);
}

mp::Request MakeRequest(const StressView& v) {
  mp::Request r;
  r.cameraX = v.x;
  r.cameraY = v.y;
  r.cameraAngle = v.angle;
  r.ceilingColour = v.ceiling;
  r.floorColour = v.floor;
  std::memcpy(r.map.data(), v.map, 1024);
  r.entities.resize(32);
  std::memcpy(r.entities.data(), v.entities, sizeof(v.entities));
  r.lighting = mp::Lighting{v.header.mode, v.header.ambient, v.header.flashlightOn, v.header.flashlightRange,
                            v.header.flashlightIntensity, v.header.flashlightCone};
  r.lights.resize(13);
  std::memcpy(r.lights.data(), v.lights, sizeof(v.lights));
  std::memcpy(r.lightmap.data(), v.lightmap, sizeof(v.lightmap));
  r.lightTick = v.tick;
  return r;
}

std::string GameExecutable() {
  if (const char* env = std::getenv("MUROK_GAME_EXE"); env && *env) return env;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return "";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + "murok";
}

double RenderSeconds(const StressView& v, int repeats) {
  InstallInEngine(v);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) {
    RenderWorld();
    benchmark::DoNotOptimize(gEngine.frame.pixels[0]);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_RenderWorldStress(benchmark::State& state) {
  StressView v = MakeStressView();
  InstallInEngine(v);
  for (auto _ : state) {
    RenderWorld();
    benchmark::DoNotOptimize(gEngine.frame.pixels[0]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderWorldStress)->Unit(benchmark::kMicrosecond);

void BM_PreviewRoundTripStress(benchmark::State& state) {
  std::string exe = GameExecutable();
  if (exe.empty() || access(exe.c_str(), X_OK) != 0) {
    state.SkipWithError("no game binary: set MUROK_GAME_EXE");
    return;
  }
  StressView v = MakeStressView();
  std::string error;
  std::unique_ptr<mp::Block> block = mp::Block::Create(&error);
  if (!block) {
    state.SkipWithError(error.c_str());
    return;
  }
  block->WriteHeader(static_cast<uint32_t>(getpid()));
  block->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
  block->WriteRequest(MakeRequest(v));
  std::unique_ptr<mp::Engine> engine = mp::Engine::Start(exe, block->name(), &error);
  if (!engine || mp::SendRequest(*block, *engine, 10000) != mp::Outcome::kDone) {
    state.SkipWithError("the engine did not serve the first request");
    return;
  }
  int64_t served = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (mp::SendRequest(*block, *engine, 10000) != mp::Outcome::kDone) {
      state.SkipWithError("request failed");
      break;
    }
    ++served;
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  block->SetState(kPreviewQuit);
  engine->WaitForEnd(2000);

  // The same view rendered here, for the overhead of the link.
  double render = RenderSeconds(v, 200);
  double roundTrip = served > 0 ? elapsed / static_cast<double>(served) : 0.0;
  state.counters["render_us"] = render * 1e6;
  state.counters["overhead_pct"] = render > 0 ? (roundTrip / render - 1.0) * 100.0 : 0.0;
}
BENCHMARK(BM_PreviewRoundTripStress)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The engine's side of a request without the other process: the block is
// ordinary memory here, so this is the work of the link (reading and checking
// the block, installing the lighting, copying the frame out, the hand-over)
// plus the render, with no waiting for the next poll.
void BM_PreviewServeStress(benchmark::State& state) {
  StressView v = MakeStressView();
  double render = RenderSeconds(v, 200);
  InstallInEngine(v);
  std::unique_ptr<mp::Block> block = mp::Block::Create(nullptr);
  if (!block) {
    state.SkipWithError("no shared block");
    return;
  }
  block->WriteHeader(static_cast<uint32_t>(getpid()));
  block->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
  block->WriteRequest(MakeRequest(v));
  gEngine.preview.view = block->bytes();
  int64_t served = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    block->SetState(kPreviewRequest);
    ServePreviewRequest();
    ++served;
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  gEngine.preview.view = nullptr;
  double serve = served > 0 ? elapsed / static_cast<double>(served) : 0.0;
  state.counters["render_us"] = render * 1e6;
  state.counters["overhead_pct"] = render > 0 ? (serve / render - 1.0) * 100.0 : 0.0;
}
BENCHMARK(BM_PreviewServeStress)->Unit(benchmark::kMicrosecond);

}  // namespace

#if __has_include("bench/bench_ratios.h")
#include "bench/bench_ratios.h"

// The serve ratio should stay under 1.2: the link's own work beside the
// render. The round trip also waits out the engine's 1 ms idle sleep, since
// the engine polls the state word between sleeps.
static const BenchRatio kPreviewRatios[] = {
    {"BM_PreviewServeStress", "BM_RenderWorldStress", "preview serve / RenderWorld (stress)"},
    {"BM_PreviewRoundTripStress/real_time", "BM_RenderWorldStress", "preview round trip / RenderWorld (stress)"},
};
REGISTER_BENCH_RATIOS(kPreviewRatios);
#else
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
#endif
