// The levels and poses of the renderer's figures: the stress level of
// render_scenes.h and the frozen copies of the demo levels that the
// renderer's reference test draws (tests/data/render_reference).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RenderPose {
  int scene;  // index into RenderSceneNames()
  int32_t x, y, angle;
};

// "stress", "map", "depot", "labs".
const std::vector<std::string>& RenderSceneNames();
// Installs the scene (level, entities, lighting) in the given lighting mode;
// false when a demo level cannot be loaded. Switching between scenes already
// set up in this mode is a copy of the level's state, not a load.
bool UseRenderScene(int scene, int32_t mode);
void ApplyPose(const RenderPose& pose);

// The stress level's turn: the 48 angles the benchmark turns through.
std::vector<RenderPose> StressTurn();
// 50 poses spread over the three demo levels: open cells in index order,
// evenly spaced, at their centres, facing round the compass.
std::vector<RenderPose> DemoPath();
// Every open cell of the scene (centre) by 32 angles.
std::vector<RenderPose> EveryOpenCellPose(int scene);
