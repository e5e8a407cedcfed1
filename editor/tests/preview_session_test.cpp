// The live view's session with a real engine process: frames equal the level
// tool's render, a request the engine would refuse is never sent, and an
// engine that dies or cannot start is reported and can be started again.
#include <gtest/gtest.h>

#include <csignal>

#include "editor/core/edits.h"
#include "editor/core/level_files.h"
#include "editor/core/preview_session.h"
#include "editor_test_support.h"
#include "support/run_process.h"
#include "tools/levelsrc/bmp_image.h"

#ifdef MUROK_GAME_EXE
namespace {
using namespace editor;
using Result = PreviewSession::Result;

PreviewSession::Options EngineOptions() {
  PreviewSession::Options o;
  o.enginePath = MUROK_GAME_EXE;
  return o;
}

// Runs the tool with dir as its working folder, so the relative view.bmp lands there and is read
// back from the same place. The checks in here do not stop the test; after a failure the caller
// still compares whatever pixels the image holds.
std::vector<uint32_t> RenderedByTheLevelTool(const std::string& file, const std::string& dir, int cx, int cy,
                                             int angle, const char* mode) {
  ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"render", file, "-o", "view.bmp", "--cell",
                                                 std::to_string(cx) + "," + std::to_string(cy), "--angle",
                                                 std::to_string(angle), "--mode", mode},
                               dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Image image;
  std::string error;
  EXPECT_TRUE(DecodeBmp(editor_test::ReadBytes(dir + "/view.bmp"), image, error)) << error;
  return image.pixels;
}

TEST(PreviewSession, FrameAfterAnEditIsTheLevelToolsRenderOfTheSavedFile) {
  editor_test::TempDir dir;
  Document doc;
  doc.Apply("load", [](LevelData& l) { l = editor_test::BusyLevel(); });
  PreviewSession session(EngineOptions());
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;

  ViewSettings view;
  // The centre of cell (9, 16): x is 9 * 64 + 32 = 608 and y is 16 * 64 + 32 = 1056. The tool is
  // given only the cell, so the frames can match only if both sides stand at its centre.
  view.cameraX = 9 * 64 + 32;
  view.cameraY = 16 * 64 + 32;
  view.cameraAngle = 300;
  const struct {
    int mode;
    const char* name;
  } modes[] = {{0, "off"}, {1, "baked"}, {2, "dynamic"}};
  std::vector<uint32_t> frame, previous;
  std::string message;
  for (auto m : modes) {
    SCOPED_TRACE(m.name);
    // Each pass adds to the level of the pass before: lights at x 596, 604 and 612, cells (12,
    // 15), (12, 16) and (12, 17). The level is therefore never the one the last frame was drawn
    // from.
    PlaceLight(doc, kLightSteady, 9 * 64 + 20 + m.mode * 8, 14 * 64, nullptr, nullptr);
    PaintCells(doc, {{12, 15 + m.mode}}, 8);
    view.lightingMode = m.mode;
    ASSERT_EQ(session.Render(doc.level(), view, frame, message), Result::kFrame) << message;
    ASSERT_TRUE(doc.SaveAs(dir.File("level.dat"), error)) << error;
    EXPECT_EQ(frame, RenderedByTheLevelTool(dir.File("level.dat"), dir.path().string(), 9, 16, 300, m.name));
    // Catches a session that hands back an old frame. On the first pass previous is empty, so any
    // drawn frame passes.
    EXPECT_NE(frame, previous);
    previous = frame;
  }
}

TEST(PreviewSession, RequestTheEngineWouldRefuseIsNotSent) {
  PreviewSession session(EngineOptions());
  std::string error, message;
  ASSERT_TRUE(session.Start(error)) << error;
  LevelData level = NewLevelData();
  std::vector<uint32_t> frame;
  ASSERT_EQ(session.Render(level, ViewFromStart(level), frame, message), Result::kFrame) << message;

  // Each case pairs one broken field with the text the message must name it by. Two of them sit
  // just past a limit: a cone of 97 is one above the lighting dock's maximum of 96, and 0x1000000
  // is one above the largest 24-bit colour.
  struct {
    const char* what;
    std::function<void(LevelData&)> breakIt;
  } cases[] = {
      {"entity 0", [](LevelData& l) { l.entities.push_back(EntityRecord{100, 100, 16, 0, 0, 0}); }},
      {"light 0", [](LevelData& l) { l.lights.push_back(LightRecord{100, 100, 0, 10, 10, 1, 1, 0, 0, 0}); }},
      {"lighting", [](LevelData& l) { l.lighting.flashlightCone = 97; }},
      {"map cell 33", [](LevelData& l) { l.map[33] = 16; }},
      {"lightmap cell 5", [](LevelData& l) { l.lightmap[5] = 0x1000000; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so an earlier break cannot be reported in place of the one under
    // test.
    LevelData bad = level;
    c.breakIt(bad);
    EXPECT_EQ(session.Render(bad, ViewFromStart(bad), frame, message), Result::kRejected);
    EXPECT_NE(message.find(c.what), std::string::npos) << message;
    EXPECT_TRUE(session.Running());
  }
  // The engine is still there and still draws.
  EXPECT_EQ(session.Render(level, ViewFromStart(level), frame, message), Result::kFrame) << message;
}

TEST(PreviewSession, KilledEngineIsReportedAndStartsAgain) {
  PreviewSession session(EngineOptions());
  std::string error, message;
  ASSERT_TRUE(session.Start(error)) << error;
  const LevelData level = NewLevelData();
  std::vector<uint32_t> frame;
  ASSERT_EQ(session.Render(level, ViewFromStart(level), frame, message), Result::kFrame) << message;
  const std::vector<uint32_t> first = frame;

  // SIGKILL cannot be caught, so the engine ends without telling the session, and the next Render
  // has to notice it.
  kill(session.enginePid(), SIGKILL);
  EXPECT_EQ(session.Render(level, ViewFromStart(level), frame, message), Result::kEngineFailed);
  EXPECT_NE(message.find("killed"), std::string::npos) << message;
  EXPECT_FALSE(session.Running());
  EXPECT_EQ(session.failure(), message);

  ASSERT_TRUE(session.Start(error)) << error;
  ASSERT_EQ(session.Render(level, ViewFromStart(level), frame, message), Result::kFrame) << message;
  // The same level and view give the same pixels from a new process, so a restart needs nothing
  // kept from the dead engine.
  EXPECT_EQ(frame, first);
}

TEST(PreviewSession, EngineThatCannotStartSaysWhy) {
  PreviewSession::Options o;
  o.enginePath = "/nonexistent/murok";
  PreviewSession session(o);
  std::string error, message;
  EXPECT_FALSE(session.Start(error));
  EXPECT_NE(error.find("/nonexistent/murok"), std::string::npos);
  const LevelData level = NewLevelData();
  std::vector<uint32_t> frame;
  // With no engine running, Render fails with the very reason Start gave.
  EXPECT_EQ(session.Render(level, ViewFromStart(level), frame, message), Result::kEngineFailed);
  EXPECT_EQ(message, error);

  // A program that is no engine ends without a frame.
  o.enginePath = "/bin/true";
  o.startTimeoutMs = 3000;
  PreviewSession wrong(o);
  // Start returns true for a program that launches but is no engine; the failure comes out at
  // Render, which names the exit code.
  ASSERT_TRUE(wrong.Start(error)) << error;
  EXPECT_EQ(wrong.Render(level, ViewFromStart(level), frame, message), Result::kEngineFailed);
  EXPECT_NE(message.find("exit code 0"), std::string::npos) << message;
}

}  // namespace
#endif
