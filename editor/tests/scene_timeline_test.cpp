// The scene timeline: the frame at a scene tick is the one the game plays
// (the headless runner's trace) and the one murok-preview renders for it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "editor/core/scene_timeline.h"
#include "world/map_grid.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "scene/scene_player.h"

#ifdef MUROK_PREVIEW_EXE
#include "editor/core/scene_preview.h"
#include "editor/core/scene_script.h"
#include "tools/levelsrc/bmp_image.h"
#endif

namespace {

using namespace editor;

// A scene with every kind of timed change, a wait and texts.
TestLevel SceneLevel() {
  TestLevel spec;
  spec.sceneFlags = 1;  // plays by itself
  spec.lighting.mode = 1;
  spec.SetCell(12, 12, 1);
  spec.texts = {MakeText("\xCF\xF0\xE8\xE2\xE5\xF2!"), MakeText("SECOND\nLINE")};
  spec.events = {MakeEvent(0, kSceneShowText, 0, 20), MakeEvent(2, kSceneMoveCamera, 600, 400, 17),
                 MakeEvent(5, kSceneTurnCamera, 400, 9), MakeEvent(8, kSceneFade, 12, 6),
                 MakeEvent(10, kSceneWait, 7), MakeEvent(12, kSceneShowText, 1, 0),
                 MakeEvent(20, kSceneFade, 0, 0), MakeEvent(24, kSceneHideText),
                 MakeEvent(30, kSceneEnd)};
  return spec;
}

LevelData Parts(const TestLevel& spec) {
  LevelData level;
  std::string error;
  EXPECT_TRUE(ParseLevelBytes(BuildLevelBytes(spec), level, error)) << error;
  return level;
}

long long TraceInt(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -999999 : std::stoll(line.substr(at + key.size() + 3));
}

TEST(SceneTimeline, EveryTickIsTheFrameTheGamePlays) {
  ScopedWorkDir dir;
  const TestLevel spec = SceneLevel();
  WriteLevel(dir, "assets/scene.dat", spec);
  const LevelData level = Parts(spec);
  const uint32_t end = SceneEndTick(level);
  EXPECT_EQ(end, 30u);  // a wait holds events back, not the tick
  ProcessResult r = RunProcess(MUROK_HEADLESS_EXE,
                               {"--frames", std::to_string(end + 4), "--trace", "-", "scene.dat"},
                               dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  // Trace frame T + 1 shows scene tick T (the scene starts in frame 1).
  for (uint32_t tick = 0; std::getline(lines, line); ++tick) {
    const SceneFrame f = SceneFrameAt(level, tick);
    ASSERT_EQ(f.playing, TraceInt(line, "playing") == 1) << tick;
    EXPECT_EQ(f.cameraX, TraceInt(line, "x")) << tick;
    EXPECT_EQ(f.cameraY, TraceInt(line, "y")) << tick;
    EXPECT_EQ(f.cameraAngle, TraceInt(line, "angle")) << tick;
    EXPECT_EQ(f.subtitleIndex, f.playing ? TraceInt(line, "subtitle") : -1) << tick;
    EXPECT_EQ(f.fadeLevel, TraceInt(line, "fadeLevel")) << tick;
  }
  EXPECT_EQ(SceneFrameAt(level, 16).subtitleIndex, 0);  // held back by the wait until tick 17
  EXPECT_EQ(SceneFrameAt(level, 17).subtitle, "SECOND\nLINE");
  EXPECT_EQ(SceneEndTick(LevelData()), 0u);
  EXPECT_FALSE(SceneFrameAt(LevelData(), 0).playing);
}

TEST(SceneTimeline, APortalEventEndsTheSceneWithoutLeavingTheLevel) {
  TestLevel spec;
  spec.SetCell(9, 9, kTilePortal);
  spec.portals.push_back(MakePortal(9, 9, "next.dat", 3, 3, 0, 1));
  spec.events = {MakeEvent(0, kSceneMoveCamera, 300, 300, 0), MakeEvent(4, kSceneUsePortal, 0), MakeEvent(9, kSceneEnd)};
  const LevelData level = Parts(spec);
  EXPECT_TRUE(SceneFrameAt(level, 3).playing);
  const SceneFrame f = SceneFrameAt(level, 4);
  EXPECT_FALSE(f.playing);
  EXPECT_EQ(f.portal, 0);
  EXPECT_EQ(f.cameraX, 300u);
  EXPECT_EQ(SceneEndTick(level), 4u);
  EXPECT_EQ(gEngine.transition.phase, 0);  // no level change was asked for
}

#ifdef MUROK_PREVIEW_EXE
// The live view's frame at scene tick T equals murok-preview of the same
// file with that tick's camera, subtitle and fade.
TEST(SceneTimeline, LiveViewFrameEqualsMurokPreview) {
  ScopedWorkDir dir;
  const TestLevel spec = SceneLevel();
  WriteLevel(dir, "scene.dat", spec);
  const LevelData level = Parts(spec);
  PreviewSession session({MUROK_GAME_EXE});
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;
  for (uint32_t tick : {0u, 3u, 11u, 17u, 40u}) {
    const SceneFrame f = SceneFrameAt(level, tick);
    ViewSettings view = ViewFromStart(level);
    ApplySceneFrame(f, view);
    std::vector<uint32_t> frame;
    ASSERT_EQ(session.Render(level, view, frame, error), PreviewSession::Result::kFrame) << error;

    std::vector<std::string> args = {"--engine", MUROK_GAME_EXE, "--tick", "1", "--pos",
                                     std::to_string(f.cameraX) + "," + std::to_string(f.cameraY), "--angle",
                                     std::to_string(f.cameraAngle)};
    if (f.playing) {
      args.insert(args.end(), {"--fade", std::to_string(f.fadeLevel)});
      if (!f.subtitle.empty()) args.insert(args.end(), {"--subtitle", SceneTextToUtf8(MakeSceneText(f.subtitle))});
    }
    args.insert(args.end(), {"scene.dat", "expected.bmp"});
    ProcessResult r = RunProcess(MUROK_PREVIEW_EXE, args, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Image expected;
    ASSERT_TRUE(DecodeBmp(dir.ReadFile("expected.bmp"), expected, error)) << error;
    EXPECT_TRUE(expected.pixels == frame) << "scene tick " << tick;
  }
}
#endif

}  // namespace
