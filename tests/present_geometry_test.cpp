// Where the SDL window puts the frame, how large a window opens on a small
// screen, the stretch itself and the idle sleep of the paced loop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/present_geometry.h"
#include "platform/idle_sleep.h"

namespace {

TEST(PresentGeometry, PictureIsTheLargestWholeMultipleCentredElseExactFourThree) {
  struct Case {
    int outW, outH, x, y, w, h;
  } cases[] = {
      {1280, 960, 0, 0, 1280, 960},    // the usual window: as it always was
      {800, 600, 80, 60, 640, 480},    // smaller: 2x on bars all round
      {1600, 1200, 0, 0, 1600, 1200},  // larger: 5x fills it
      {1000, 1000, 20, 140, 960, 720}, // square: bars above and below
      {2560, 1440, 320, 0, 1920, 1440},
      {319, 240, 1, 1, 316, 237},      // no whole multiple fits: exact 4:3
      {100, 30, 30, 0, 40, 30},
      {3, 2, 0, 0, 0, 0},              // too small for even 4 by 3
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PresentRect r = FitPicture(c.outW, c.outH);
    EXPECT_EQ(r.x, c.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.y, c.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.w, c.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.h, c.h) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.w * 3, r.h * 4);
  }
}

TEST(PresentGeometry, WindowOpensAtTheLargestMultipleThatFitsWithItsFrame) {
  EXPECT_EQ(FitWindowScale(1920, 1080, 0, 0, 4), 4);
  EXPECT_EQ(FitWindowScale(1366, 768, 0, 0, 4), 3);    // 960 by 720
  EXPECT_EQ(FitWindowScale(1440, 900, 0, 0, 4), 3);
  EXPECT_EQ(FitWindowScale(1366, 740, 2, 30, 4), 2);   // a title bar tips it
  EXPECT_EQ(FitWindowScale(1280, 960, 0, 0, 4), 4);
  EXPECT_EQ(FitWindowScale(1280, 960, 2, 24, 4), 3);
  EXPECT_EQ(FitWindowScale(200, 100, 0, 0, 4), 1);     // never smaller than 1
}

// Nearest neighbour by the book, for comparing.
std::vector<uint32_t> Reference(const std::vector<uint32_t>& frame, int W, int H, const PresentRect& r) {
  std::vector<uint32_t> out(static_cast<size_t>(W) * H, 0xDEAD);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      out[static_cast<size_t>(r.y + y) * W + r.x + x] =
          frame[static_cast<size_t>(y * 240 / r.h) * 320 + x * 320 / r.w];
  return out;
}

TEST(PresentGeometry, StretchMatchesNearestNeighbourAndBarsAreBlack) {
  std::vector<uint32_t> frame(320 * 240);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  NearestStretch stretch;
  for (auto [W, H] : {std::pair{1280, 960}, {1000, 1000}, {319, 240}, {1600, 1200}, {100, 30}}) {
    PresentRect r = FitPicture(W, H);
    std::vector<uint32_t> got(static_cast<size_t>(W) * H, 0xDEAD);
    FillBars(got.data(), W, W, H, r);
    stretch.Draw(frame.data(), got.data(), W, r);
    std::vector<uint32_t> want = Reference(frame, W, H, r);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        uint32_t expected = in ? want[static_cast<size_t>(y) * W + x] : 0u;
        ASSERT_EQ(got[static_cast<size_t>(y) * W + x], expected) << W << "x" << H << " at " << x << "," << y;
      }
  }
}

// The loop as the shell runs it: read the clock, sleep 1 ms until 16 ms have
// passed since the frame began, then a frame. Returns the frame starts.
std::vector<uint32_t> RunLoop(IdleSleep& sleep, int frames, uint32_t frameCost, int* sleeps) {
  uint32_t clock = 1000, last = 0;
  std::vector<uint32_t> starts;
  *sleeps = 0;
  while (static_cast<int>(starts.size()) < frames) {
    uint32_t now = clock;
    sleep.SawTick(now);
    if (now - last < 16) {
      clock += sleep.SleepFor(1, clock);
      ++*sleeps;
    } else {
      last = now;
      starts.push_back(now);
      sleep.SawTick(clock);  // the frame reads the clock too (its rate counter)
      clock += frameCost;
      sleep.FrameFinished();
    }
  }
  return starts;
}

TEST(IdleSleep, FramesStartWhenTheyWouldWithOneMillisecondSleepsButWithFewerWakeUps) {
  int plainSleeps = 0, idleSleeps = 0;
  std::vector<uint32_t> plain;
  {
    uint32_t clock = 1000, last = 0;
    while (plain.size() < 200) {
      if (clock - last < 16) {
        ++clock;
        ++plainSleeps;
      } else {
        last = clock;
        plain.push_back(clock);
        clock += 3;
      }
    }
  }
  IdleSleep idle;
  std::vector<uint32_t> starts = RunLoop(idle, 200, 3, &idleSleeps);
  EXPECT_EQ(starts, plain);
  EXPECT_LT(idleSleeps * 3, plainSleeps);  // about 3 wake-ups a frame instead of 13
}

TEST(IdleSleep, SleepsAsAskedUntilItHasSeenFramesAndNearTheFrameDue) {
  IdleSleep idle;
  EXPECT_EQ(idle.SleepFor(1, 5), 1u);  // no frame seen yet (preview mode)
  int sleeps = 0;
  uint32_t last = RunLoop(idle, 20, 3, &sleeps).back();
  EXPECT_EQ(idle.SleepFor(1, last + 3), 11u);  // wakes 2 ms before the next frame is due
  EXPECT_EQ(idle.SleepFor(1, last + 14), 1u);  // then in the steps asked for
  EXPECT_EQ(idle.SleepFor(1, last + 20), 1u);  // late: as asked
}

}  // namespace
