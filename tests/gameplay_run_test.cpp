// Scripted runs of the whole game on the headless runner: a fight, a journey
// through two levels and a scene, read back from the trace frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "scene/scene_player.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "support/trace_reader.h"
#include "world/tile_codes.h"

namespace {

using Entity = std::array<int64_t, 7>;

// The trace's frame hash of an all-black picture.
const char kBlackFrameHash[] = "\"156ed4086987e325\"";

class GameplayRunTest : public ::testing::Test {
 protected:
  // Runs the game for the given frames with a script from tests/scripts and
  // returns trace lines indexed by frame number (index 0 is unused).
  std::vector<TraceValue> Run(const std::string& script, int frames) {
    ProcessResult r = RunProcess(MUROK_HEADLESS_EXE,
                                 {"--frames", std::to_string(frames), "--input",
                                  std::string(MUROK_SOURCE_DIR) + "/tests/scripts/" + script, "--trace", "-",
                                  "--dir", dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<TraceValue> out(1);
    for (TraceValue& frame : ParseTrace(r.out)) out.push_back(std::move(frame));
    EXPECT_EQ(static_cast<int>(out.size()), frames + 1);
    for (int f = 1; f < static_cast<int>(out.size()); ++f) EXPECT_EQ(out[f].Int("frame"), f);
    return out;
  }
  ScopedWorkDir dir;
};

TEST_F(GameplayRunTest, Fight) {
  TestLevel spec;  // walled room, start (2, 2) facing +x
  spec.entities.push_back(MakeEntity(416, 160, 13));              // A: chases from 256 ahead
  spec.entities.push_back(MakeEntity(480, 160, 11));              // barrel behind A
  spec.entities.push_back(MakeEntity(480, 260, 3, 0x01003C01));   // B: health 60, sight 64
  spec.entities.push_back(MakeEntity(160, 288, 13));              // C: comes from +y
  spec.entities.push_back(MakeEntity(160, 260, 15));              // ammunition
  WriteLevel(dir, "assets/map.dat", spec);
  std::vector<TraceValue> t = Run("fight.txt", 280);
  if (HasFatalFailure() || t.size() < 281) return;
  const int kA = 0, kBarrel = 1, kB = 2, kC = 3, kAmmo = 4;

  // A steps 2 per frame toward the player from frame 1 on.
  EXPECT_EQ(t[1].Entities()[kA], (Entity{414, 160, 13, 1, 100, 1, 0}));
  EXPECT_EQ(t[9].Entities()[kA], (Entity{398, 160, 13, 1, 100, 1, 0}));
  // Pistol shots: 35 damage each, one ammunition each.
  const struct {
    int frame;
    int64_t health, ammo, score;
  } shots[] = {{10, 65, 49, 0}, {30, 30, 48, 0}, {50, 0, 57, 100}};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.frame);
    EXPECT_EQ(t[s.frame].Entities()[kA][4], s.health);
    EXPECT_EQ(t[s.frame].Int("ammo"), s.ammo);
    EXPECT_EQ(t[s.frame].Int("score"), s.score);
    EXPECT_EQ(t[s.frame].Int("muzzleTimer"), 5);
    EXPECT_EQ(t[s.frame].Int("fireCooldown"), 12);
  }
  EXPECT_EQ(t[49].Entities()[kA][4], 30);
  // Killed in frame 50 after its step: dying from 0, frozen in place.
  EXPECT_EQ(t[50].Entities()[kA], (Entity{316, 160, 13, 1, 0, 3, 0}));
  EXPECT_EQ(t[51].Entities()[kA], (Entity{316, 160, 13, 1, 0, 3, 1}));
  EXPECT_EQ(t[169].Entities()[kA], (Entity{316, 160, 13, 1, 0, 3, 119}));
  EXPECT_EQ(t[170].Entities()[kA][2], 0);  // removed after 120 frames

  // Frame 70: the barrel goes up, B (60 health, 100 from the barrel) dies in the blast.
  EXPECT_EQ(t[69].Entities()[kBarrel], (Entity{480, 160, 11, 0, 100, 0, 0}));
  EXPECT_EQ(t[70].Entities()[kBarrel], (Entity{480, 160, 0, 0, 100, 3, 0}));
  EXPECT_EQ(t[69].Entities()[kB], (Entity{480, 260, 3, 1, 60, 0, 0}));
  EXPECT_EQ(t[70].Entities()[kB], (Entity{480, 260, 3, 1, 0, 3, 0}));
  EXPECT_EQ(t[70].Int("score"), 450);
  EXPECT_EQ(t[70].Int("ammo"), 56);
  EXPECT_EQ(t[70].Int("damageFlash"), 8);
  EXPECT_EQ(t[70].Int("health"), 100);  // 320 from the blast
  EXPECT_EQ(t[70].Raw("message"), "\"ВЗРЫВ БОЧКИ!\"");
  EXPECT_EQ(t[189].Entities()[kB][2], 3);
  EXPECT_EQ(t[190].Entities()[kB][2], 0);

  // C closes in along y and rests 16 from the player; its attack counter
  // runs from frame 41 (48 away before the step) and hits every 35 frames.
  EXPECT_EQ(t[40].Entities()[kC], (Entity{160, 208, 13, 1, 100, 1, 0}));
  EXPECT_EQ(t[41].Entities()[kC], (Entity{160, 206, 13, 1, 100, 1, 1}));
  EXPECT_EQ(t[56].Entities()[kC], (Entity{160, 176, 13, 1, 100, 1, 16}));
  EXPECT_EQ(t[74].Entities()[kC][6], 34);
  EXPECT_EQ(t[74].Int("health"), 100);
  EXPECT_EQ(t[75].Entities()[kC][6], 0);
  EXPECT_EQ(t[75].Int("health"), 92);
  EXPECT_EQ(t[75].Int("damageFlash"), 5);  // 6, then this frame's count-down
  EXPECT_EQ(t[110].Int("health"), 84);
  EXPECT_EQ(t[145].Int("health"), 76);

  // Facing +y, the knife reaches C at depth 16: four hits of 30.
  EXPECT_EQ(t[111].Int("angle"), 128);
  EXPECT_EQ(t[115].Int("weapon"), 0);
  const int64_t knifeHealth[] = {70, 40, 10, 0};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(t[120 + 10 * k].Entities()[kC][4], knifeHealth[k]);
    EXPECT_EQ(t[120 + 10 * k].Int("muzzleTimer"), 3);
    EXPECT_EQ(t[120 + 10 * k].Int("ammo"), k == 3 ? 66 : 56);
  }
  EXPECT_EQ(t[150].Entities()[kC], (Entity{160, 176, 13, 1, 0, 3, 0}));
  EXPECT_EQ(t[150].Int("score"), 550);
  EXPECT_EQ(t[280].Int("health"), 76);  // no more hits
  EXPECT_EQ(t[270].Entities()[kC][2], 0);
  EXPECT_EQ(t[269].Entities()[kC][2], 13);

  // Walking over the ammunition: taken in the 23rd frame of walking (y 229).
  EXPECT_EQ(t[181].Entities()[kAmmo][2], 15);
  EXPECT_EQ(t[182].Entities()[kAmmo], (Entity{160, 260, 0, 0, 100, 0, 0}));
  EXPECT_EQ(t[182].Int("y"), 229);
  EXPECT_EQ(t[182].Int("ammo"), 86);
  EXPECT_EQ(t[182].Int("score"), 560);
  EXPECT_EQ(t[280].Int("dead"), 0);
}

TEST_F(GameplayRunTest, JourneyThroughTwoLevels) {
  TestLevel first;
  first.SetCell(5, 2, kTilePortal);
  first.portals.push_back(MakePortal(5, 2, "second.dat", 3, 3, 128, 1));
  first.entities.push_back(MakeEntity(1800, 1800, 13));  // far away: stays idle
  WriteLevel(dir, "assets/map.dat", first);
  TestLevel second;
  second.SetCell(3, 5, kTilePortal);
  second.portals.push_back(MakePortal(3, 5, "map.dat", 2, 4, 0, 0));
  second.entities.push_back(MakeEntity(224, 272, 15));
  WriteLevel(dir, "assets/second.dat", second);
  std::vector<TraceValue> t = Run("journey.txt", 150);
  if (HasFatalFailure() || t.size() < 151) return;

  // Walking +x 3 per frame from frame 5; the portal cell is entered in frame 58.
  EXPECT_EQ(t[57].Int("x"), 319);
  EXPECT_EQ(t[57].Int("phase"), 0);
  EXPECT_EQ(t[58].Int("x"), 322);
  for (int f = 58; f <= 71; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(t[f].Int("phase"), 1);
    EXPECT_EQ(t[f].Int("fadeStep"), f - 56);
    EXPECT_NE(t[f]["level"].raw.find("map.dat"), std::string::npos);
    EXPECT_EQ(t[f].Int("x"), 322);  // W is still held, but the player waits
  }
  EXPECT_EQ(t[66].Int("paused"), 1);  // the fade goes on under the pause menu
  EXPECT_EQ(t[72].Int("fadeStep"), 16);
  EXPECT_EQ(t[72].Int("phase"), 3);
  EXPECT_NE(t[72]["level"].raw.find("second.dat"), std::string::npos);
  EXPECT_EQ(t[72].Int("x"), 224);
  EXPECT_EQ(t[72].Int("y"), 224);
  EXPECT_EQ(t[72].Int("angle"), 128);
  EXPECT_EQ(t[72].Entities(), (std::vector<Entity>{{224, 272, 15, 3, 100, 0, 0}}));
  EXPECT_EQ(t[72].Raw("hash"), kBlackFrameHash);
  EXPECT_NE(t[71].Raw("hash"), kBlackFrameHash);
  EXPECT_NE(t[73].Raw("hash"), kBlackFrameHash);
  for (int f = 73; f <= 87; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(t[f].Int("phase"), 3);
    EXPECT_EQ(t[f].Int("fadeStep"), 88 - f);
  }
  EXPECT_EQ(t[81].Int("paused"), 0);
  EXPECT_EQ(t[88].Int("phase"), 0);
  EXPECT_EQ(t[88].Int("fadeStep"), 0);

  // In the second level: the ammunition on the way, then the portal back.
  EXPECT_EQ(t[99].Entities()[0][2], 15);
  EXPECT_EQ(t[100].Int("y"), 242);
  EXPECT_EQ(t[100].Entities()[0][2], 0);
  EXPECT_EQ(t[100].Int("ammo"), 70);
  EXPECT_EQ(t[125].Int("y"), 317);
  EXPECT_NE(t[125]["level"].raw.find("second.dat"), std::string::npos);
  // Frame 126: y reaches 320, the portal without fade loads within the frame.
  EXPECT_NE(t[126]["level"].raw.find("map.dat"), std::string::npos);
  EXPECT_EQ(t[126].Int("phase"), 0);
  EXPECT_EQ(t[126].Int("x"), 160);
  EXPECT_EQ(t[126].Int("y"), 288);
  EXPECT_EQ(t[126].Int("angle"), 0);
  EXPECT_EQ(t[126].Int("lastCell"), 4 * 32 + 2);
  EXPECT_EQ(t[126].Entities(), (std::vector<Entity>{{1800, 1800, 13, 1, 100, 0, 0}}));
  EXPECT_EQ(t[139].Int("x"), 199);  // walking on in the start level
  EXPECT_EQ(t[150].Int("ammo"), 70);  // statistics survive the level changes
  EXPECT_EQ(t[150].Int("score"), 10);
  EXPECT_EQ(t[150].Int("cannotLoadTimer"), 0);
}

TEST_F(GameplayRunTest, WholeScene) {
  TestLevel first;
  first.sceneFlags = 1;  // starts by itself
  first.SetCell(10, 10, kTilePortal);
  first.portals.push_back(MakePortal(10, 10, "next.dat", 4, 4, 64, 1));
  first.texts = {MakeText("ДОБРО ПОЖАЛОВАТЬ\nВ ПОДЗЕМЕЛЬЕ"_w1251), MakeText("intro.wav"),
                 MakeText("ТИШЕ..."_w1251), MakeText("step.wav")};
  first.events = {
      MakeEvent(0, kSceneShowText, 0, 60),      MakeEvent(0, kScenePlaySound, 1, 0, 0, 1),
      MakeEvent(10, kSceneMoveCamera, 400, 160, 30), MakeEvent(20, kSceneTurnCamera, 128, 16),
      MakeEvent(45, kSceneWait, 10),            MakeEvent(50, kSceneShowText, 2, 0),
      MakeEvent(60, kScenePlaySound, 3),        MakeEvent(70, kSceneFade, 16, 8),
      MakeEvent(80, kSceneHideText),            MakeEvent(85, kSceneUsePortal, 0),
      MakeEvent(86, kSceneEnd),
  };
  WriteLevel(dir, "assets/map.dat", first);
  TestLevel next;
  next.texts = {MakeText("ВТОРАЯ СЦЕНА"_w1251)};
  next.events = {MakeEvent(0, kSceneShowText, 0), MakeEvent(5, kSceneFade, 8, 20), MakeEvent(300, kSceneEnd)};
  WriteLevel(dir, "assets/next.dat", next);
  std::vector<TraceValue> t = Run("scene.txt", 140);
  if (HasFatalFailure() || t.size() < 141) return;

  // Frame 1 runs the tick-0 events: subtitle and a looping sound after the start's stop.
  EXPECT_EQ(t[1].Int("playing"), 1);
  EXPECT_EQ(t[1].Int("sceneTick"), 1);
  EXPECT_EQ(t[1].Int("subtitle"), 0);
  EXPECT_EQ(t[1].Raw("sounds"), "[{\"stop\":1},{\"play\":\"assets\\\\sounds\\\\intro.wav\",\"loop\":1}]");
  EXPECT_EQ(t[2].Raw("sounds"), "[]");
  // The move (event at tick 10, frame 11) steps from frame 12 and arrives in frame 41.
  EXPECT_EQ(t[11].Int("x"), 160);
  EXPECT_EQ(t[12].Int("x"), 168);
  EXPECT_EQ(t[26].Int("x"), 280);
  EXPECT_EQ(t[40].Int("x"), 392);
  EXPECT_EQ(t[41].Int("x"), 400);
  EXPECT_EQ(t[41].Int("y"), 160);
  // The turn (tick 20) by +128 over 16 frames.
  EXPECT_EQ(t[21].Int("angle"), 0);
  EXPECT_EQ(t[22].Int("angle"), 8);
  EXPECT_EQ(t[37].Int("angle"), 128);
  // The wait at tick 45 holds the text of tick 50 back to tick 55 (frame 56).
  EXPECT_EQ(t[55].Int("subtitle"), 0);
  EXPECT_EQ(t[56].Int("subtitle"), 2);
  EXPECT_EQ(t[61].Int("subtitle"), 2);  // no time limit
  EXPECT_EQ(t[61].Raw("sounds"), "[{\"play\":\"assets\\\\sounds\\\\step.wav\",\"loop\":0}]");
  // The fade to black over 8 frames from tick 70.
  const int64_t fade[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 16};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(t[71 + k].Int("fadeLevel"), fade[k]) << 71 + k;
  EXPECT_EQ(t[81].Int("subtitle"), -1);
  EXPECT_EQ(t[85].Int("fadeLevel"), 16);
  EXPECT_EQ(t[85].Int("playing"), 1);

  // Frame 86: the portal event stops the scene and the transition starts at
  // full black, so the new level is loaded in the same frame.
  EXPECT_EQ(t[86].Int("playing"), 0);
  EXPECT_EQ(t[86].Int("fadeLevel"), 0);
  EXPECT_EQ(t[86].Int("phase"), 3);
  EXPECT_EQ(t[86].Int("fadeStep"), 16);
  // Stopped by the scene's end and again by the level load.
  EXPECT_EQ(t[86].Raw("sounds"), "[{\"stop\":1},{\"stop\":1}]");
  EXPECT_NE(t[86]["level"].raw.find("next.dat"), std::string::npos);
  EXPECT_EQ(t[86].Int("x"), 288);
  EXPECT_EQ(t[86].Int("angle"), 64);
  for (int f = 81; f <= 86; ++f) EXPECT_EQ(t[f].Raw("hash"), kBlackFrameHash) << f;
  EXPECT_NE(t[87].Raw("hash"), kBlackFrameHash);
  for (int f = 87; f <= 101; ++f) EXPECT_EQ(t[f].Int("fadeStep"), 102 - f) << f;
  EXPECT_EQ(t[102].Int("phase"), 0);
  EXPECT_EQ(t[105].Int("playing"), 0);  // the next level's scene waits for C

  // C starts it (ticked in the same frame), Tab skips it and clears the darkness.
  EXPECT_EQ(t[110].Int("playing"), 1);
  EXPECT_EQ(t[110].Int("subtitle"), 0);
  EXPECT_EQ(t[110].Raw("sounds"), "[{\"stop\":1}]");
  EXPECT_EQ(t[119].Int("fadeLevel"), 1);  // 8 * 4 / 20
  EXPECT_EQ(t[120].Int("playing"), 0);
  EXPECT_EQ(t[120].Int("fadeLevel"), 0);
  EXPECT_EQ(t[120].Int("subtitle"), -1);
  EXPECT_EQ(t[120].Raw("sounds"), "[{\"stop\":1}]");
  // C and Tab in one frame: started and stopped before any event ran.
  EXPECT_EQ(t[130].Int("playing"), 0);
  EXPECT_EQ(t[130].Int("sceneTick"), 0);
  EXPECT_EQ(t[130].Int("nextEvent"), 0);
  EXPECT_EQ(t[130].Int("subtitle"), -1);
  EXPECT_EQ(t[130].Raw("sounds"), "[{\"stop\":1},{\"stop\":1}]");
}

}  // namespace
