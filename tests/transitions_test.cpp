// Portals and level transitions: the trigger, the request, the fade and failed loads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "game/transitions.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "world/tile_codes.h"

namespace {

constexpr uint32_t kColour = 0x80FF41;

uint32_t Darkened(uint32_t c, int32_t step) {
  uint32_t k = 16 - step;
  return ((((c >> 16) & 0xFF) * k >> 4) << 16) | ((((c >> 8) & 0xFF) * k >> 4) << 8) | ((c & 0xFF) * k >> 4);
}

// One frame's end: the picture was rendered, then the transition fade runs.
uint32_t RenderedAndFaded() {
  for (uint32_t& p : gEngine.frame.pixels) p = kColour;
  TickTransitionFade();
  return gEngine.frame.pixels[12345];
}

class TransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override { BootEngineForTest(); }
  // Level "a.dat": a medkit, a switch, a portal at (5,5) to b.dat (fade) and
  // one at (7,7) to a.dat itself (no fade). Level "b.dat": a portal cell at the
  // arrival cell (10,10) leading back to a.dat.
  void WriteLevels() {
    TestLevel a;
    a.entities.push_back(MakeEntity(3 * 64 + 32, 3 * 64 + 32, 14));
    a.entities.push_back(MakeEntity(4 * 64 + 32, 2 * 64 + 32, 3, 5));
    a.SetCell(5, 5, kTilePortal);
    a.portals.push_back(MakePortal(5, 5, "b.dat", 10, 10, 128, 1));
    a.SetCell(7, 7, kTilePortal);
    a.portals.push_back(MakePortal(7, 7, "a.dat", 2, 3, 256, 0));
    a.SetCell(8, 8, kTilePortal);
    a.portals.push_back(MakePortal(8, 8, "missing.dat", 2, 2, 0, 1));
    a.SetCell(9, 9, kTilePortal);
    a.portals.push_back(MakePortal(9, 9, "missing.dat", 2, 2, 0, 0));
    WriteLevel(dir, "assets/a.dat", a);
    TestLevel b;
    b.SetCell(10, 10, kTilePortal);
    b.portals.push_back(MakePortal(10, 10, "a.dat", 2, 2, 0, 0));
    b.entities.push_back(MakeEntity(12 * 64, 12 * 64, 13));
    WriteLevel(dir, "assets/b.dat", b);
    ASSERT_NE(LoadLevel("a.dat", -1, -1, 0), 0);
  }
  static void StandIn(int cx, int cy) {
    gEngine.player.x = cx * 64 + 32;
    gEngine.player.y = cy * 64 + 32;
  }
  ScopedWorkDir dir;
};

TEST_F(TransitionsTest, RequestStoresAtMost31BytesAndIsIgnoredDuringAFade) {
  char longName[40];
  std::memset(longName, 'x', sizeof longName);  // no terminator within 32 bytes
  std::memset(gEngine.transition.targetName, '#', sizeof gEngine.transition.targetName);
  RequestTransition(longName, 4, 5, 6, 1);
  EXPECT_EQ(std::string(gEngine.transition.targetName), std::string(31, 'x'));
  EXPECT_EQ(gEngine.transition.targetName[32], '#');  // nothing written beyond 32 bytes
  EXPECT_EQ(gEngine.transition.targetCellX, 4);
  EXPECT_EQ(gEngine.transition.targetCellY, 5);
  EXPECT_EQ(gEngine.transition.targetAngle, 6);
  EXPECT_EQ(gEngine.transition.phase, 1);
  EXPECT_EQ(gEngine.transition.fadeStep, 1);

  RequestTransition("other.dat", 1, 1, 1, 0);  // during the fade-out: ignored
  EXPECT_EQ(std::string(gEngine.transition.targetName), std::string(31, 'x'));
  EXPECT_EQ(gEngine.transition.targetCellX, 4);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 0);

  gEngine.transition.phase = 0;
  RequestTransition("short.dat", 1, 2, 3, 0);
  EXPECT_EQ(std::string(gEngine.transition.targetName), "short.dat");
  EXPECT_EQ(gEngine.transition.phase, 0);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 180);  // no such file
}

TEST_F(TransitionsTest, TriggerFiresOncePerEntryOnTheFirstMatchingRecord) {
  gEngine.portals.records[0] = MakePortal(6, 4, "first.dat", 1, 1, 0, 1);
  gEngine.portals.records[1] = MakePortal(6, 4, "second.dat", 1, 1, 0, 1);
  gEngine.transition.portalCount = 2;
  gEngine.transition.lastCell = -1;
  StandIn(3, 3);
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.transition.lastCell, 3 * 32 + 3);
  EXPECT_EQ(gEngine.transition.phase, 0);

  StandIn(6, 4);
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.transition.phase, 1);
  EXPECT_EQ(std::string(gEngine.transition.targetName), "first.dat");

  gEngine.transition.phase = 0;  // as if the fade had failed and ended
  CheckPortalTrigger();          // still in the cell: nothing
  EXPECT_EQ(gEngine.transition.phase, 0);
  StandIn(6, 5);
  CheckPortalTrigger();
  StandIn(6, 4);
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.transition.phase, 1);

  // Without portals, or during a fade, the trigger does not even look.
  gEngine.transition.phase = 1;
  StandIn(1, 1);
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.transition.lastCell, 4 * 32 + 6);
  gEngine.transition.phase = 0;
  gEngine.transition.portalCount = 0;
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.transition.lastCell, 4 * 32 + 6);
}

TEST_F(TransitionsTest, FadeTimelineFrameByFrame) {
  WriteLevels();
  StandIn(5, 5);
  CheckPortalTrigger();  // frame F: the request, during the player update
  ASSERT_EQ(gEngine.transition.phase, 1);
  for (int f = 0; f <= 13; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(RenderedAndFaded(), Darkened(kColour, f + 2));
    EXPECT_EQ(gEngine.transition.phase, 1);
    EXPECT_EQ(gEngine.player.x, 5 * 64 + 32);  // still the old level
  }
  EXPECT_EQ(RenderedAndFaded(), 0u);  // F+14: full black, loaded
  EXPECT_EQ(gEngine.transition.phase, 3);
  EXPECT_EQ(gEngine.transition.fadeStep, 16);
  EXPECT_EQ(gEngine.player.x, 10 * 64 + 32);
  EXPECT_EQ(gEngine.player.y, 10 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 128);
  EXPECT_EQ(gEngine.entityState.kind[0], 1);  // entity state of the new level
  EXPECT_EQ(gEngine.entities.count, 1);
  for (int f = 15; f <= 29; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(RenderedAndFaded(), Darkened(kColour, 30 - f));
    EXPECT_EQ(gEngine.transition.phase, 3);
  }
  EXPECT_EQ(RenderedAndFaded(), kColour);  // F+30: idle again, not darkened
  EXPECT_EQ(gEngine.transition.phase, 0);
  EXPECT_EQ(gEngine.transition.fadeStep, 0);
  EXPECT_EQ(RenderedAndFaded(), kColour);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 0);
}

TEST_F(TransitionsTest, FailedLoadWithAndWithoutFade) {
  WriteLevels();
  // Without fade: the message is armed within the request, nothing else changes.
  StandIn(9, 9);
  gEngine.player.angle = 77;
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.transition.phase, 0);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 180);
  EXPECT_EQ(gEngine.player.x, 9 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 77);
  EXPECT_EQ(gEngine.entities.count, 2);

  // With fade: to black, the load fails there, the old level fades back in.
  gEngine.transition.cannotLoadTimer = 0;
  StandIn(8, 8);
  CheckPortalTrigger();
  int frames = 0;
  while (gEngine.transition.fadeStep < 15) {
    RenderedAndFaded();
    ++frames;
  }
  EXPECT_EQ(frames, 14);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 0);
  EXPECT_EQ(RenderedAndFaded(), 0u);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 180);
  EXPECT_EQ(gEngine.transition.phase, 3);
  for (int f = 0; f < 15; ++f) EXPECT_EQ(RenderedAndFaded(), Darkened(kColour, 15 - f));
  EXPECT_EQ(RenderedAndFaded(), kColour);
  EXPECT_EQ(gEngine.transition.phase, 0);
  EXPECT_EQ(gEngine.player.x, 8 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 77);
  EXPECT_EQ(gEngine.entities.count, 2);
  EXPECT_EQ(std::string(gEngine.world.levelPath).find("a.dat") != std::string::npos, true);
}

TEST_F(TransitionsTest, ArrivalOnAPortalCellDoesNotFireIt) {
  WriteLevels();
  ASSERT_NE(LoadLevel("b.dat", 10, 10, 0), 0);  // arrive on b's portal cell
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.player.x, 10 * 64 + 32);
  EXPECT_EQ(gEngine.entities.count, 1);
  StandIn(11, 10);
  CheckPortalTrigger();
  StandIn(10, 10);
  CheckPortalTrigger();  // back on: no fade, so a.dat loads at once
  EXPECT_EQ(gEngine.player.x, 2 * 64 + 32);
  EXPECT_EQ(gEngine.entities.count, 2);
  EXPECT_EQ(gEngine.transition.lastCell, 2 * 32 + 2);
}

TEST_F(TransitionsTest, PortalToTheCurrentLevelReloadsIt) {
  WriteLevels();
  gEngine.entities.records[0].texture = 0;  // medkit taken
  gEngine.entityState.kind[0] = 0;
  gEngine.entityState.state[1] = 1;         // switch on
  StandIn(7, 7);
  CheckPortalTrigger();
  EXPECT_EQ(gEngine.entities.records[0].texture, 14u);
  EXPECT_EQ(gEngine.entityState.kind[0], 2);
  EXPECT_EQ(gEngine.entityState.state[1], 0);
  EXPECT_EQ(gEngine.player.x, 2 * 64 + 32);
  EXPECT_EQ(gEngine.player.y, 3 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 256);
  EXPECT_EQ(gEngine.transition.lastCell, 3 * 32 + 2);
}

TEST_F(TransitionsTest, DarkeningArithmetic) {
  struct Case {
    uint32_t in;
    int32_t step;
    uint32_t out;
  } cases[] = {
      {0xFFFFFFFF, 8, 0x7F7F7F},  // the top byte is cleared
      {0x00102030, 1, 0x000F1E2D}, {0x00FFFFFF, 15, 0x000F0F0F}, {0x00010101, 15, 0},
      {0x00ABCDEF, 16, 0},         {0x00ABCDEF, 0, 0x00ABCDEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    for (uint32_t& p : gEngine.frame.pixels) p = c.in;
    // Phase 3 steps down by one before darkening.
    gEngine.transition.phase = c.step == 0 ? 0 : 3;
    gEngine.transition.fadeStep = c.step + 1;
    if (c.step == 16) {
      gEngine.transition.phase = 1;
      gEngine.transition.fadeStep = 15;
      std::strcpy(gEngine.transition.targetName, "none.dat");
    }
    TickTransitionFade();
    EXPECT_EQ(gEngine.frame.pixels[0], c.out);
    EXPECT_EQ(gEngine.frame.pixels[kScreenPixels - 1], c.out);
  }
}

}  // namespace
