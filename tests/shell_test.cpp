// The main loop's pacing and its ways out, through the headless clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

struct FrameRecord {
  uint32_t startTick;  // lastFrameTick while the frame ran
  uint32_t endTick;    // the clock when RunFrame returned
  int32_t fps;
};

std::vector<FrameRecord> gFrames;
uint32_t gStopAfter = 0;
uint32_t gCloseBefore = 0;      // the user closes the window before this frame (0: never)
uint32_t gSlowFrame = 0;        // this frame takes 40 ms (0: none)

void RecordFrame() {
  uint32_t now = PlatformTickCount();
  gFrames.push_back({gEngine.shell.lastFrameTick, now, gEngine.shell.fps});
  if (gSlowFrame != 0 && HeadlessFramesPresented() == gSlowFrame)
    HeadlessSetClock(gEngine.shell.lastFrameTick + 40);
  if (gStopAfter != 0 && HeadlessFramesPresented() >= gStopAfter) HeadlessRequestQuit();
}

void MaybeClose() {
  if (gCloseBefore != 0 && HeadlessFramesPresented() + 1 == gCloseBefore) HeadlessCloseWindow();
}

// The state start-up leaves before the loop: window open, both ticks read.
void BootWithClock(uint32_t start) {
  BootEngineForTest();
  OpenGameWindow();
  HeadlessSetClock(start);
  gEngine.shell.lastFrameTick = PlatformTickCount();
  gEngine.shell.fpsTimerTick = PlatformTickCount();
  gFrames.clear();
  gStopAfter = gCloseBefore = gSlowFrame = 0;
  HeadlessSetHooks(RecordFrame, MaybeClose);
}

TEST(MainLoop, FramesStartEvery16MsFromTheStartTickAcrossTheWrap) {
  for (uint32_t start : {0u, 0xFFFFFFE8u, 0xFFFFFFFFu, 0x7FFFFFF5u}) {
    SCOPED_TRACE(start);
    BootWithClock(start);
    gStopAfter = 5;
    RunMainLoop();
    ASSERT_EQ(gFrames.size(), 5u);
    for (uint32_t k = 0; k < 5; ++k) {
      EXPECT_EQ(gFrames[k].startTick, start + 16 * (k + 1)) << "frame " << k + 1;
      // Only Sleep(1) moves the clock, so a frame starts exactly when 16 ms are up.
      EXPECT_EQ(gFrames[k].endTick, gFrames[k].startTick);
    }
  }
}

TEST(MainLoop, SlowFrameIsFollowedAtOnceWithoutCatchUp) {
  BootWithClock(1000);
  gSlowFrame = 2;
  gStopAfter = 5;
  RunMainLoop();
  ASSERT_EQ(gFrames.size(), 5u);
  EXPECT_EQ(gFrames[0].startTick, 1016u);
  EXPECT_EQ(gFrames[1].startTick, 1032u);
  EXPECT_EQ(gFrames[2].startTick, 1072u);  // at once: 40 ms after frame 2 began
  EXPECT_EQ(gFrames[3].startTick, 1088u);  // then 16 ms on from there, not two frames in a row
  EXPECT_EQ(gFrames[4].startTick, 1104u);
}

TEST(MainLoop, FpsReads60UntilTheFirstFullSecond) {
  BootWithClock(0);
  gStopAfter = 130;
  RunMainLoop();
  ASSERT_EQ(gFrames.size(), 130u);
  // Frame 63 starts at 1008 ms, the first reading 1000 ms past the window.
  for (int k = 0; k < 62; ++k) ASSERT_EQ(gFrames[k].fps, 60) << "frame " << k + 1;
  EXPECT_EQ(gFrames[62].fps, 63);
  EXPECT_EQ(gEngine.shell.fpsTimerTick, 2016u);  // frame 126 opened the third window
  EXPECT_EQ(gFrames[125].fps, 63);
  EXPECT_EQ(gEngine.shell.framesThisSecond, 4);
}

TEST(MainLoop, ClosingTheWindowRunsNoFurtherFrame) {
  BootWithClock(0);
  gCloseBefore = 4;
  RunMainLoop();
  EXPECT_EQ(gFrames.size(), 3u);
  EXPECT_EQ(HeadlessFramesPresented(), 3u);
  EXPECT_EQ(gEngine.shell.running, 0);
}

TEST(MainLoop, ClearingRunningInAFramePresentsItThenEnds) {
  // Pause-menu item 5: Esc opens the menu, then 5 ends the program.
  BootWithClock(0);
  HeadlessSetHooks(
      [] {
        RecordFrame();
        uint32_t n = HeadlessFramesPresented();
        HeadlessSetKey(kVkEscape, n == 0);
        HeadlessSetKey(kVk5, n == 1);
      },
      nullptr);
  HeadlessSetKey(kVkEscape, true);
  RunMainLoop();
  ASSERT_EQ(gFrames.size(), 2u);
  EXPECT_EQ(HeadlessFramesPresented(), 2u);
  EXPECT_EQ(gEngine.shell.running, 0);
  EXPECT_EQ(gEngine.input.paused, 1);
}

void ReportExit(uint32_t code) {
  int calls = HeadlessSoundCallCount();
  bool stopped = calls > 0 && HeadlessSoundCalls()[calls - 1].path[0] == 0;
  std::fprintf(stderr, "exit code=%u frames=%u sound-stopped=%d\n", code, HeadlessFramesPresented(),
               stopped ? 1 : 0);
}

TEST(MainLoopDeathTest, ClosingTheWindowSilencesSoundAndExitsWithZero) {
  ScopedWorkDir dir;
  EXPECT_EXIT(
      {
        ResetEngineState();
        HeadlessReset();
        HeadlessSetCommandLine("murok");
        gStopAfter = gSlowFrame = 0;
        gCloseBefore = 3;
        HeadlessSetHooks(RecordFrame, MaybeClose);
        HeadlessSetExitHook(ReportExit);
        MurokMain();
      },
      testing::ExitedWithCode(0), "exit code=0 frames=2 sound-stopped=1");
}

}  // namespace
