// The scenes and pose lists of render_poses.h.
#include "bench/render_poses.h"

#include <memory>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "bench/render_scenes.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

namespace {

// What a level load leaves for the renderer, kept so that a pose list can
// move between levels without loading them again.
struct SceneSnapshot {
  // No real mode is -1, so the first UseRenderScene call for a scene always loads it.
  int32_t mode = -1;
  WorldState world;
  EntityTable entities;
  LightState light;
};

// One slot per index of RenderSceneNames(), and each slot holds a single mode: asking for another
// mode loads the scene again and overwrites the slot.
SceneSnapshot& Snapshot(int scene) {
  static std::unique_ptr<SceneSnapshot[]> snapshots(new SceneSnapshot[4]);
  return snapshots[static_cast<size_t>(scene)];
}

// The scene whose state is now in gEngine, or -1 before the first load. It must follow each
// install, since UseRenderScene skips the copy when it matches.
int gCurrentScene = -1;

bool LoadScene(int scene, int32_t mode) {
  if (scene == 0) {
    StressRenderScene(mode);
    return true;
  }
  BootRenderScene();
  const std::string path = std::string(MUROK_SOURCE_DIR) + "/tests/data/render_reference/" +
                           RenderSceneNames()[static_cast<size_t>(scene)] + ".dat";
  if (LoadLevel(path.c_str(), -1, -1, 0) != 1) return false;
  // Set after the load, so it replaces whatever mode the load leaves.
  gEngine.light.LightingMode = mode;
  return true;
}

}  // namespace

const std::vector<std::string>& RenderSceneNames() {
  static const std::vector<std::string> names = {"stress", "map", "depot", "labs"};
  return names;
}

bool UseRenderScene(int scene, int32_t mode) {
  SceneSnapshot& s = Snapshot(scene);
  if (s.mode != mode) {
    if (!LoadScene(scene, mode)) return false;
    s.mode = mode;
    s.world = gEngine.world;
    s.entities = gEngine.entities;
    s.light = gEngine.light;
    gCurrentScene = scene;
    return true;
  }
  // The player is not part of the snapshot, so callers apply a pose after this.
  if (gCurrentScene != scene) {
    gEngine.world = s.world;
    gEngine.entities = s.entities;
    gEngine.light = s.light;
    gCurrentScene = scene;
  }
  return true;
}

void ApplyPose(const RenderPose& pose) {
  gEngine.player.x = pose.x;
  gEngine.player.y = pose.y;
  gEngine.player.angle = ReduceAngle(pose.angle);
}

std::vector<RenderPose> StressTurn() {
  std::vector<RenderPose> poses;
  for (int32_t turn = 0; turn < 48; ++turn) poses.push_back({0, 120, 1024, ReduceAngle(turn - 24)});
  return poses;
}

namespace {

// Reads the live grid, so the scene must be installed first. The indices run row by row, giving x
// as cell % kMapSide and y as cell / kMapSide.
std::vector<int32_t> OpenCells() {
  std::vector<int32_t> cells;
  for (int32_t i = 0; i < 1024; ++i) {
    const uint8_t code = gEngine.world.grid.cells[i];
    if (code == kTileEmpty || code == kTileOpenDoor) cells.push_back(i);
  }
  return cells;
}

}  // namespace

std::vector<RenderPose> DemoPath() {
  std::vector<RenderPose> poses;
  const int counts[3] = {17, 17, 16};
  for (int level = 0; level < 3; ++level) {
    // One level that fails to load empties the whole list, which RunPoses reports as an error.
    if (!UseRenderScene(level + 1, 0)) return {};
    const std::vector<int32_t> cells = OpenCells();
    for (int k = 0; k < counts[level]; ++k) {
      // Multiplying before dividing spreads the picks evenly: with 170 open cells and 17 poses, k
      // = 1 picks entry 10 and k = 16 entry 160.
      const int32_t cell = cells[cells.size() * static_cast<size_t>(k) / static_cast<size_t>(counts[level])];
      // Counts on across the levels. As 157 is odd and a turn has 512 units, all 50 angles differ;
      // n = 4 gives 628, which wraps to 116.
      const int32_t n = static_cast<int32_t>(poses.size());
      poses.push_back({level + 1, CellCentre(cell % kMapSide), CellCentre(cell / kMapSide), ReduceAngle(n * 157)});
    }
  }
  return poses;
}

std::vector<RenderPose> EveryOpenCellPose(int scene) {
  std::vector<RenderPose> poses;
  if (!UseRenderScene(scene, 0)) return poses;
  for (const int32_t cell : OpenCells()) {
    for (int32_t a = 0; a < 32; ++a) poses.push_back({scene, CellCentre(cell % kMapSide), CellCentre(cell / kMapSide), a * 16});
  }
  return poses;
}
