// RenderWorld per frame on three levels beside the cost of filling the
// 320x240 frame once in the same run (the ratios are printed at the end):
//   - the built-in level from its start position,
//   - an open 32x32 level (border walls only) from its centre,
//   - a stress level: lighting mode 2, 13 point lights that need line of
//     sight and flicker or pulse, the flashlight, 32 sprites spread through
//     the view, a wall of glass across it and long sight lines; modes 0, 1, 2.
//   - the demo path (50 poses over the frozen demo levels), modes 0 and 2,
//     and the textbook floating-point raycaster on it and on the stress turn.
// The level benchmarks turn the view one angle unit per frame, so they
// average over every direction.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/engine_state.h"
#include "bench/bench_ratios.h"
#include "bench/float_raycaster.h"
#include "bench/render_poses.h"
#include "bench/render_scenes.h"
#include "render/raycaster.h"
#include "world/grid_units.h"

namespace {

void RunFrames(benchmark::State& state, int32_t turnRange) {
  const int32_t start = gEngine.player.angle;
  int32_t turn = 0;
  for (auto _ : state) {
    // Within the range the stress level keeps its content in view.
    gEngine.player.angle = ReduceAngle(start + turn - turnRange / 2);
    turn = (turn + 1) % turnRange;
    RenderWorld();
    benchmark::DoNotOptimize(gEngine.frame.pixels[160 * 320 + 160]);
    benchmark::ClobberMemory();
  }
}

void BM_FrameFill(benchmark::State& state) {
  BootRenderScene();
  uint32_t colour = 0x383838;
  for (auto _ : state) {
    uint32_t* p = gEngine.frame.pixels;
    for (int i = 0; i < 320 * 240; ++i) p[i] = colour;
    benchmark::ClobberMemory();
    ++colour;
  }
}
BENCHMARK(BM_FrameFill)->Unit(benchmark::kMicrosecond);

void BM_RenderWorld_BuiltIn(benchmark::State& state) {
  BootRenderScene();
  RunFrames(state, 512);
}
BENCHMARK(BM_RenderWorld_BuiltIn)->Unit(benchmark::kMicrosecond);

void BM_RenderWorld_Open(benchmark::State& state) {
  OpenRenderScene();
  RunFrames(state, 512);
}
BENCHMARK(BM_RenderWorld_Open)->Unit(benchmark::kMicrosecond);

void BM_RenderWorld_Stress(benchmark::State& state) {
  StressRenderScene(static_cast<int32_t>(state.range(0)));
  RunFrames(state, 48);
}
BENCHMARK(BM_RenderWorld_Stress)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Cycles through a pose list, one pose per frame; the float raycaster draws
// the same poses, for the ratio.
void RunPoses(benchmark::State& state, const std::vector<RenderPose>& poses, int32_t mode, bool floatRaycaster) {
  if (poses.empty()) {
    state.SkipWithError("the frozen demo levels do not load");
    return;
  }
  static uint32_t frame[kScreenWidth * kScreenHeight];
  size_t i = 0;
  for (auto _ : state) {
    const RenderPose& p = poses[i];
    i = (i + 1) % poses.size();
    UseRenderScene(p.scene, mode);
    ApplyPose(p);
    if (floatRaycaster) {
      RenderFloatRaycaster(frame);
      benchmark::DoNotOptimize(frame[160 * kScreenWidth + 160]);
    } else {
      RenderWorld();
      benchmark::DoNotOptimize(gEngine.frame.pixels[160 * kScreenWidth + 160]);
    }
    benchmark::ClobberMemory();
  }
}

void BM_RenderWorld_DemoPath(benchmark::State& state) {
  const std::vector<RenderPose> poses = DemoPath();
  RunPoses(state, poses, static_cast<int32_t>(state.range(0)), false);
}
BENCHMARK(BM_RenderWorld_DemoPath)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FloatRaycaster_DemoPath(benchmark::State& state) { RunPoses(state, DemoPath(), 0, true); }
BENCHMARK(BM_FloatRaycaster_DemoPath)->Unit(benchmark::kMicrosecond);

void BM_FloatRaycaster_Stress(benchmark::State& state) { RunPoses(state, StressTurn(), 0, true); }
BENCHMARK(BM_FloatRaycaster_Stress)->Unit(benchmark::kMicrosecond);

}  // namespace

// Printed after the run: each against the frame fill, mode 2 against mode 0.
const BenchRatio kRenderRatios[] = {
    {"BM_RenderWorld_BuiltIn", "BM_FrameFill", "built-in level / fill"},
    {"BM_RenderWorld_Open", "BM_FrameFill", "open level / fill"},
    {"BM_RenderWorld_Stress/mode:0", "BM_FrameFill", "stress mode 0 / fill (target 8)"},
    {"BM_RenderWorld_Stress/mode:1", "BM_FrameFill", "stress mode 1 / fill"},
    {"BM_RenderWorld_Stress/mode:2", "BM_FrameFill", "stress mode 2 / fill"},
    {"BM_RenderWorld_Stress/mode:2", "BM_RenderWorld_Stress/mode:0", "stress mode 2 / mode 0 (target 4)"},
    {"BM_FloatRaycaster_DemoPath", "BM_RenderWorld_DemoPath/mode:0", "float raycaster / mode 0, demo path (target 4)"},
    {"BM_FloatRaycaster_Stress", "BM_RenderWorld_Stress/mode:0", "float raycaster / mode 0, stress turn"},
};
REGISTER_BENCH_RATIOS(kRenderRatios);
