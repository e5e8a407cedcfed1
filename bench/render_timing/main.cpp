// murok-render-timing: the time RenderWorld takes per frame over the poses of
// the renderer's figures (the stress level's turn and the demo path), in
// lighting modes 0 and 2, measured with the standard library's steady clock.
// The same program runs natively and in a browser page (the web build's
// render-timing page), so the two can be compared in one run
// (scripts/bench-web.sh). Prints one JSON object of microseconds per frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/render_poses.h"
#include "render/raycaster.h"

namespace {
double MicrosecondsPerFrame(const std::vector<RenderPose>& poses, int32_t mode, int rounds) {
  for (const RenderPose& p : poses) {  // every scene set up before the clock runs
    UseRenderScene(p.scene, mode);
    ApplyPose(p);
    RenderWorld();
  }
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const RenderPose& p : poses) {
      UseRenderScene(p.scene, mode);
      ApplyPose(p);
      RenderWorld();
    }
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / (static_cast<double>(rounds) * static_cast<double>(poses.size()));
}
}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: murok-render-timing [ROUNDS]\n");
    return 2;
  }
  const std::vector<RenderPose> stress = StressTurn(), demo = DemoPath();
  std::printf("{\"stressMode0\":%.1f,\"stressMode2\":%.1f,\"demoMode0\":%.1f,\"demoMode2\":%.1f}\n",
              MicrosecondsPerFrame(stress, 0, rounds), MicrosecondsPerFrame(stress, 2, rounds),
              MicrosecondsPerFrame(demo, 0, rounds), MicrosecondsPerFrame(demo, 2, rounds));
  return 0;
}
