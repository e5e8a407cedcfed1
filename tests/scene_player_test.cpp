// Scene player: start and stop, event timing, camera moves and turns,
// subtitles, sounds, fades and the portal event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "game/player.h"
#include "game/transitions.h"
#include "platform/headless/headless.h"
#include "scene/scene_player.h"
#include "support/level_builder.h"
#include "support/test_support.h"

namespace {

// Each test boots the engine and parks the player at a known spot, writes a script into the shared
// scene tables, starts it and then steps it by hand. One TickScene call handles one tick, so a
// test can check the state after every single frame. Position and angle are fixed here because the
// move, turn and portal events are checked through the player's own fields.
class ScenePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    gEngine.player.x = 1000;
    gEngine.player.y = 1000;
    gEngine.player.angle = 0;
    HeadlessClearSoundCalls();  // the built-in level stopped the sound
  }
  // Fills the tables from slot 0 and sets both counts. Slots past the new counts keep their old
  // content, so the counts alone say what belongs to the script. Playback state is not touched: a
  // scene must be started after this call, also when an earlier one has already run in the same
  // test. Events are given in rising tick order, as the player walks them with one index.
  static void Script(const std::vector<SceneEvent>& events, const std::vector<std::string>& texts = {}) {
    for (size_t i = 0; i < events.size(); ++i) gEngine.sceneTables.events[i] = events[i];
    for (size_t i = 0; i < texts.size(); ++i) gEngine.sceneTables.texts[i] = MakeText(texts[i]);
    gEngine.scene.eventCount = static_cast<int32_t>(events.size());
    gEngine.scene.textCount = static_cast<int32_t>(texts.size());
  }
  // Starting a scene makes a stop call of its own. It is dropped here so that later sound checks
  // count just the calls made by ticks. Tests that look at that stop call StartScene directly.
  static void Start() {
    StartScene();
    HeadlessClearSoundCalls();
  }
};

// No script is written, so the scene has no events after the boot. The automatic start is still
// used up, or it would be tried again later.
TEST_F(ScenePlayerTest, NoEventsNoScene) {
  gEngine.scene.autostart = 1;
  StartScene();
  EXPECT_EQ(gEngine.scene.playing, 0);
  EXPECT_EQ(gEngine.scene.autostart, 0);
  EXPECT_EQ(HeadlessSoundCallCount(), 0);  // not even a stop
}

TEST_F(ScenePlayerTest, TickZeroEventsRunInTheStartFrameAndEndStops) {
  Script({MakeEvent(0, kSceneShowText, 0), MakeEvent(0, kSceneFade, 9), MakeEvent(3, kSceneEnd)}, {"A"});
  gEngine.scene.autostart = 1;
  // A stale value, to show that the start sets the tick back to 0.
  gEngine.scene.tick = 55;
  StartScene();
  EXPECT_EQ(gEngine.scene.autostart, 0);
  EXPECT_EQ(gEngine.scene.playing, 1);
  EXPECT_EQ(gEngine.scene.tick, 0);
  ASSERT_EQ(HeadlessSoundCallCount(), 1);  // the stop inside StartScene
  EXPECT_STREQ(HeadlessSoundCalls()[0].path, "");
  TickScene();
  EXPECT_EQ(gEngine.scene.subtitle, 0);
  EXPECT_EQ(gEngine.scene.fadeLevel, 9);
  EXPECT_EQ(gEngine.scene.tick, 1);
  // The first tick left the counter at 1, so these two handle ticks 1 and 2. The end event at tick
  // 3 is due but has not run yet, which is why the scene still plays.
  TickScene();
  TickScene();
  EXPECT_EQ(gEngine.scene.playing, 1);
  // Moved just before the end, at uneven offsets inside cell (5, 7). The end has to take the cell
  // from the current position with the offsets dropped: 7 * 32 + 5 = 229.
  gEngine.player.x = 5 * 64 + 10;
  gEngine.player.y = 7 * 64 + 63;
  TickScene();  // tick 3: the end
  EXPECT_EQ(gEngine.scene.playing, 0);
  EXPECT_EQ(gEngine.scene.tick, 3);  // no step 8 after the end
  EXPECT_EQ(gEngine.scene.subtitle, -1);
  EXPECT_EQ(gEngine.scene.fadeLevel, 0);
  EXPECT_EQ(gEngine.transition.lastCell, 7 * 32 + 5);
  TickScene();  // stopped: nothing
  EXPECT_EQ(gEngine.scene.tick, 3);

  // Started again it plays from the beginning.
  StartScene();
  TickScene();
  EXPECT_EQ(gEngine.scene.subtitle, 0);
  // Both events of tick 0 are done again, so the index points at the end event.
  EXPECT_EQ(gEngine.scene.nextEvent, 2);
}

// A move of N frames leaves the camera alone in the event's own tick and reaches the target N
// ticks later. Every step is computed from the start point, not from the previous step, so
// rounding does not add up: x is 100 + 10 * f / 4, which gives 102, 105, 107 and 110.
TEST_F(ScenePlayerTest, MoveTakesItsStepsAfterTheEvent) {
  gEngine.player.x = 100;
  gEngine.player.y = 200;
  Script({MakeEvent(0, kSceneMoveCamera, 110, 180, 4), MakeEvent(10, kSceneMoveCamera, 300, 400, 0),
          MakeEvent(20, kSceneEnd)});
  Start();
  TickScene();
  EXPECT_EQ(gEngine.player.x, 100);
  const int32_t xs[] = {102, 105, 107, 110}, ys[] = {195, 190, 185, 180};
  for (int f = 0; f < 4; ++f) {
    TickScene();
    EXPECT_EQ(gEngine.player.x, xs[f]);
    EXPECT_EQ(gEngine.player.y, ys[f]);
  }
  EXPECT_EQ(gEngine.scene.moveFrames, 0);
  while (gEngine.scene.tick < 10) TickScene();
  TickScene();  // 0 frames: jumps at once
  EXPECT_EQ(gEngine.player.x, 300);
  EXPECT_EQ(gEngine.player.y, 400);
}

// A full circle is 512 units and the turn is brought into -256..255. From 500 to 10 the plain
// difference is -490, and adding 512 gives 22: half of it leads to 511, the whole to 522, which
// wraps to 10. An exact half circle has two equal ways and goes negative, so 0 to 256 passes 448,
// 384 and 320.
TEST_F(ScenePlayerTest, TurnsTheShortestWay) {
  // The delta is the signed turn the event should store; the angles are those expected after each
  // following tick. With 0 frames the list is empty, as the turn is over in the event's tick, but
  // the delta is still stored.
  struct Case {
    int32_t from, to, frames, delta;
    std::vector<int32_t> angles;
  } cases[] = {
      {500, 10, 2, 22, {511, 10}},
      {0, 256, 4, -256, {448, 384, 320, 256}},
      {10, 500, 2, -22, {511, 500}},
      {100, 355, 5, 255, {151, 202, 253, 304, 355}},
      {100, 300, 0, 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
    gEngine.player.angle = c.from;
    // The end event lies far behind the longest turn, so it cannot cut a case short. Both slots
    // are overwritten in each round, and the restart sets playback back.
    Script({MakeEvent(0, kSceneTurnCamera, c.to, c.frames), MakeEvent(100, kSceneEnd)});
    Start();
    TickScene();
    EXPECT_EQ(gEngine.scene.turnDelta, c.delta);
    EXPECT_EQ(gEngine.player.angle, c.frames == 0 ? c.to : c.from);
    for (int32_t a : c.angles) {
      TickScene();
      EXPECT_EQ(gEngine.player.angle, a);
    }
    EXPECT_EQ(gEngine.scene.turnFrames, 0);
  }
}

TEST_F(ScenePlayerTest, WaitsHoldBackLaterEventsWhichThenRunTogether) {
  Script({MakeEvent(0, kSceneWait, 0), MakeEvent(0, kSceneShowText, 0),  // a wait of 0 holds nothing
          MakeEvent(2, kSceneWait, 5), MakeEvent(3, kSceneShowText, 1), MakeEvent(4, kSceneFade, 7),
          MakeEvent(40, kSceneEnd)},
         {"A", "B"});
  Start();
  TickScene();
  EXPECT_EQ(gEngine.scene.subtitle, 0);
  std::vector<int32_t> subtitles;
  // Tick 0 ran before the loop, so pass f handles tick f and the seventh entry belongs to tick 7.
  for (int f = 1; f <= 8; ++f) {
    TickScene();
    subtitles.push_back(gEngine.scene.subtitle);
  }
  // The wait starts at tick 2 and releases at tick 7, where both held events run.
  EXPECT_EQ(subtitles, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(gEngine.scene.fadeLevel, 7);
}

TEST_F(ScenePlayerTest, SubtitleWindowsAndHiding) {
  // The last argument is the display time in frames, where 0 means no limit. The text at tick 15
  // is left without a limit so that there is still something to remove when the scene is stopped
  // below.
  Script({MakeEvent(2, kSceneShowText, 0, 3), MakeEvent(8, kSceneShowText, 1, 0),
          MakeEvent(11, kSceneShowText, 0, 0), MakeEvent(13, kSceneHideText), MakeEvent(15, kSceneShowText, 1, 0),
          MakeEvent(50, kSceneEnd)},
         {"A", "B"});
  Start();
  std::vector<int32_t> seen;
  // Handles ticks 0 to 16, so seen[f] is the state after tick f.
  for (int f = 0; f < 17; ++f) {
    TickScene();
    seen.push_back(gEngine.scene.subtitle);
  }
  // Ticks 2..4 show text 0 for three frames; text 1 stays until replaced at 11,
  // that one until hidden at 13.
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, -1, 0, 0, 0, -1, -1, -1, 1, 1, 1, 0, 0, -1, -1, 1, 1}));
  // The end of the scene removes a subtitle without time limit.
  StopScene();
  EXPECT_EQ(gEngine.scene.subtitle, -1);
}

TEST_F(ScenePlayerTest, SoundPathsAndFlags) {
  // The first argument picks an entry of the same text table the subtitles use, and the file name
  // gets the sound folder put before it. The last argument of the second event adds bit 8 to the
  // flags: 0x20003 becomes 0x2000B. Each of the four ticks makes exactly one sound call.
  Script({MakeEvent(0, kScenePlaySound, 0, 0, 0, 0), MakeEvent(1, kScenePlaySound, 1, 0, 0, 1),
          MakeEvent(2, kScenePlaySound, 0xFFFFFFFFu), MakeEvent(3, kSceneEnd)},
         {"door.wav", "Wind Loop.WAV"});
  Start();
  for (int f = 0; f < 4; ++f) TickScene();
  ASSERT_EQ(HeadlessSoundCallCount(), 4);
  const HeadlessSoundCall* calls = HeadlessSoundCalls();
  EXPECT_STREQ(calls[0].path, "assets\\sounds\\door.wav");
  EXPECT_EQ(calls[0].flags, 0x20003u);
  EXPECT_STREQ(calls[1].path, "assets\\sounds\\Wind Loop.WAV");
  EXPECT_EQ(calls[1].flags, 0x2000Bu);
  EXPECT_STREQ(calls[2].path, "");  // -1 stops
  EXPECT_EQ(calls[2].flags, 0u);
  EXPECT_STREQ(calls[3].path, "");  // the end stops too
  // Neither stop clears the stored path; it still names the last sound played.
  EXPECT_STREQ(gEngine.scene.soundPath, "assets\\sounds\\Wind Loop.WAV");
}

TEST_F(ScenePlayerTest, FadesStepAndSkippingClearsTheDarkness) {
  // A fade runs from the level it finds to its target, with the first step one tick after the
  // event. The second fade therefore starts from 16 at tick 6 and still shows 16 there.
  Script({MakeEvent(0, kSceneFade, 16, 4), MakeEvent(6, kSceneFade, 3, 3), MakeEvent(20, kSceneFade, 10, 0),
          MakeEvent(30, kSceneFade, 0, 7), MakeEvent(100, kSceneEnd)});
  Start();
  std::vector<int32_t> levels;
  for (int f = 0; f < 11; ++f) {
    TickScene();
    levels.push_back(gEngine.scene.fadeLevel);
  }
  // 16 + (3 - 16) * 2 / 3 truncates toward zero: 8.
  EXPECT_EQ(levels, (std::vector<int32_t>{0, 4, 8, 12, 16, 16, 16, 12, 8, 3, 3}));
  while (gEngine.scene.tick <= 20) TickScene();
  EXPECT_EQ(gEngine.scene.fadeLevel, 10);  // set at once
  while (gEngine.scene.tick <= 33) TickScene();
  // The loop ends after tick 33, three steps into the fade from tick 30: 10 * 3 / 7 truncates to
  // 4, which leaves 6.
  EXPECT_EQ(gEngine.scene.fadeLevel, 10 - 10 * 3 / 7);
  EXPECT_NE(gEngine.scene.fadeFrames, 0);
  StopScene();  // Tab during the fade
  EXPECT_EQ(gEngine.scene.fadeLevel, 0);
  EXPECT_EQ(gEngine.scene.fadeFrames, 0);
  EXPECT_EQ(gEngine.scene.playing, 0);
}

TEST_F(ScenePlayerTest, UnknownOpcodeStopsTheScene) {
  // Opcode 9 comes at tick 1, before the end event, so the stop and the cleared subtitle can only
  // come from it.
  Script({MakeEvent(0, kSceneShowText, 0), MakeEvent(1, 9), MakeEvent(2, kSceneEnd)}, {"A"});
  Start();
  TickScene();
  TickScene();
  EXPECT_EQ(gEngine.scene.playing, 0);
  EXPECT_EQ(gEngine.scene.subtitle, -1);
}

TEST_F(ScenePlayerTest, PortalEventContinuesTheDarkness) {
  ScopedWorkDir dir;
  TestLevel next;
  WriteLevel(dir, "assets/next.dat", next);
  // The last argument turns the portal's fade on or off. The third record names a level that is
  // not written to the work folder, so loading it has to fail.
  gEngine.portals.records[0] = MakePortal(1, 1, "next.dat", 4, 6, 64, 1);
  gEngine.portals.records[1] = MakePortal(1, 2, "next.dat", 5, 6, 32, 0);
  gEngine.portals.records[2] = MakePortal(1, 3, "gone.dat", 5, 6, 32, 0);
  gEngine.transition.portalCount = 3;
  // The darkness is the scene's fade level when the portal event runs; the rest is the transition
  // state expected afterwards. A fading portal takes over the darkness as its first fade step, but
  // starts at 1 from a bright scene. A portal without fade loads at once, or sets the timer to 180
  // if the level cannot be loaded.
  struct Case {
    int32_t darkness, portal, phase, fadeStep, timer;
  } cases[] = {
      {16, 0, 1, 16, 0},  // faded scene, fading portal: stays black
      {8, 0, 1, 8, 0}, {0, 0, 1, 1, 0},
      {16, 1, 0, 0, 0},   // no fade: the new level shows at once
      {16, 2, 0, 0, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.darkness) + " portal " + std::to_string(c.portal));
    // The cases share one engine. A transition begun by the previous case would otherwise still be
    // running, and an old timer or player position could make a check pass by accident.
    gEngine.transition.phase = 0;
    gEngine.transition.fadeStep = 0;
    gEngine.transition.cannotLoadTimer = 0;
    gEngine.player.x = 1000;
    Script({MakeEvent(0, kSceneFade, static_cast<uint32_t>(c.darkness)), MakeEvent(1, kSceneUsePortal,
            static_cast<uint32_t>(c.portal)), MakeEvent(2, kSceneEnd)});
    Start();
    TickScene();
    TickScene();
    // The portal event ends the scene itself: the end event at tick 2 is never reached. The
    // darkness now belongs to the transition, so the scene's own level must be 0.
    EXPECT_EQ(gEngine.scene.playing, 0);
    EXPECT_EQ(gEngine.scene.fadeLevel, 0);
    EXPECT_EQ(gEngine.transition.phase, c.phase);
    EXPECT_EQ(gEngine.transition.fadeStep, c.fadeStep);
    EXPECT_EQ(gEngine.transition.cannotLoadTimer, c.timer);
    EXPECT_STREQ(gEngine.transition.targetName, c.portal == 2 ? "gone.dat" : "next.dat");
    if (c.portal == 1) {
      EXPECT_EQ(gEngine.player.x, 5 * 64 + 32);
      EXPECT_EQ(gEngine.player.angle, 32);
    }
  }
  // A fade started at 16 loads in the very next transition tick.
  gEngine.transition.phase = 0;
  gEngine.transition.fadeStep = 0;
  // Both events share tick 0 and run in list order, so the portal already finds level 16. No end
  // event is needed.
  Script({MakeEvent(0, kSceneFade, 16), MakeEvent(0, kSceneUsePortal, 0)});
  Start();
  TickScene();
  TickTransitionFade();
  EXPECT_EQ(gEngine.transition.phase, 3);
  // Arrival is in the middle of the target cell: 4 * 64 + 32 = 288.
  EXPECT_EQ(gEngine.player.x, 4 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 64);
}

}  // namespace

namespace {

// Drives the scene through UpdatePlayer instead of TickScene, which fixes the order inside one
// update: start request, then skip, then the tick.
TEST_F(ScenePlayerTest, SceneKeysThroughThePlayerUpdate) {
  Script({MakeEvent(0, kSceneShowText, 0), MakeEvent(0, kScenePlaySound, 1), MakeEvent(9, kSceneEnd)},
         {"A", "a.wav"});
  // C and Tab in one frame: started and stopped before any event runs.
  gEngine.input.sceneRequest = 1;
  gEngine.input.skipRequest = 1;
  UpdatePlayer();
  EXPECT_EQ(gEngine.scene.playing, 0);
  EXPECT_EQ(gEngine.scene.nextEvent, 0);
  EXPECT_EQ(gEngine.scene.subtitle, -1);
  ASSERT_EQ(HeadlessSoundCallCount(), 2);  // two stops, no play
  EXPECT_STREQ(HeadlessSoundCalls()[1].path, "");

  // The automatic start waits for the transition fade to finish.
  gEngine.input.sceneRequest = 0;
  // With both requests off, only the automatic start can begin the scene below.
  gEngine.input.skipRequest = 0;
  gEngine.scene.autostart = 1;
  gEngine.transition.phase = 3;
  UpdatePlayer();
  EXPECT_EQ(gEngine.scene.playing, 0);
  // The flag has to survive the blocked update, or the scene would never start once the fade is
  // over.
  EXPECT_EQ(gEngine.scene.autostart, 1);
  gEngine.transition.phase = 0;
  UpdatePlayer();
  EXPECT_EQ(gEngine.scene.playing, 1);
  EXPECT_EQ(gEngine.scene.subtitle, 0);  // ticked in the start frame
  EXPECT_EQ(gEngine.scene.tick, 1);
}

}  // namespace
