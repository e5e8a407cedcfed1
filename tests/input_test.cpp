/*
 * Feeds made-up key states to SampleInput and checks what it leaves in gEngine: the per-frame
 * input flags, the toggled settings and the on-screen message. Each test builds a timeline from
 * calls to Frame, and the latches in gEngine.input carry over from one call to the next, so the
 * order of frames is part of each check. An empty frame stands for letting go of the keys, which
 * lets the next press count as new. Pausing, a running scene and loss of the foreground each hold
 * back a different set of keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/input.h"
#include "app/text1251.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    gEngine.shell.window = PlatformForegroundWindow();  // the program's window has the foreground
    ASSERT_NE(gEngine.shell.window, kNoHandle);
  }

  // One frame with exactly these keys held.
  static void Frame(std::initializer_list<int> held) {
    // All 256 keys are released before the listed ones are set, so a key held in the last frame
    // stays down only if it is listed again. Sampling comes last and sees just the finished set.
    for (int vk = 0; vk < 256; ++vk) HeadlessSetKey(vk, false);
    for (int vk : held) HeadlessSetKey(vk, true);
    SampleInput();
  }

  static std::string Message() { return gEngine.message.messageText; }
};

}  // namespace

TEST_F(InputTest, LevelFlagsEveryFrameEdgesOncePerPress) {
  for (int i = 0; i < 3; ++i) {
    Frame({kVkUp, kVkE, kVkShift});
    EXPECT_EQ(gEngine.input.forward, 1);
    EXPECT_EQ(gEngine.input.run, 1);
    EXPECT_EQ(gEngine.input.use, i == 0 ? 1 : 0) << "frame " << i;
  }
  // Letting go of E clears its latch; without this frame the E press below would still be the old
  // hold and use would stay 0.
  Frame({});
  EXPECT_EQ(gEngine.input.forward, 0);
  EXPECT_EQ(gEngine.input.use, 0);
  Frame({kVkE});
  EXPECT_EQ(gEngine.input.use, 1);

  // E and Space share one latch: Space while E is held is no new use.
  Frame({kVkE, kVkSpace});
  EXPECT_EQ(gEngine.input.use, 0);
  EXPECT_EQ(gEngine.input.fire, 1);
}

TEST_F(InputTest, KeyBindings) {
  struct Case {
    int vk;
    // A pointer to member lets one loop read a different flag for each row.
    uint8_t InputState::*flag;
  } cases[] = {
      {kVkW, &InputState::forward},       {kVkUp, &InputState::forward},
      {kVkS, &InputState::back},          {kVkDown, &InputState::back},
      {kVkA, &InputState::strafeLeft},    {kVkD, &InputState::strafeRight},
      {kVkLeft, &InputState::turnLeft},   {kVkRight, &InputState::turnRight},
      {kVkE, &InputState::use},           {kVkSpace, &InputState::use},
      {kVkShift, &InputState::run},       {kVkF12, &InputState::screenshotRequest},
      {kVkC, &InputState::sceneRequest},  {kVkTab, &InputState::skipRequest},
      {kVkSpace, &InputState::fire},      {kVkControl, &InputState::fire},
      {kVkLButton, &InputState::fire},    {kVkR, &InputState::restart},
  };
  for (const Case& c : cases) {
    // The empty frame separates the rows. E and Space both map to use, so without it Space would
    // count as the same hold and its row would fail.
    Frame({});
    Frame({c.vk});
    EXPECT_EQ(gEngine.input.*c.flag, 1) << "key 0x" << std::hex << c.vk;
  }
}

TEST_F(InputTest, MinimapFlipsOncePerPress) {
  ASSERT_EQ(gEngine.settings.minimapShown, 1);
  Frame({kVkM});
  Frame({kVkM});
  Frame({kVkM});
  EXPECT_EQ(gEngine.settings.minimapShown, 0);
  Frame({});
  Frame({kVkM});
  EXPECT_EQ(gEngine.settings.minimapShown, 1);
}

TEST_F(InputTest, ForegroundRule) {
  ASSERT_EQ(gEngine.light.flashlightOn, 1);
  Frame({kVkW, kVkE, kVkF, kVkM});
  EXPECT_EQ(gEngine.input.use, 1);
  EXPECT_EQ(gEngine.light.flashlightOn, 0);
  EXPECT_EQ(gEngine.settings.minimapShown, 0);

  HeadlessSetFocus(false);
  for (int i = 0; i < 2; ++i) {
    // The four keys from before are still held. Escape and L are new, and neither may pause the
    // game nor move LightingMode from 0.
    Frame({kVkW, kVkE, kVkF, kVkM, kVkSpace, kVkEscape, kVkL});
    const InputState& in = gEngine.input;
    // The uint8_t flags are promoted to int, so the sum can't wrap and is 0 only if each flag is
    // 0.
    EXPECT_EQ(in.forward + in.use + in.fire + in.run + in.screenshotRequest + in.restart, 0);
    EXPECT_EQ(in.paused, 0);
    EXPECT_EQ(gEngine.light.LightingMode, 0);
    EXPECT_EQ(in.useHeld + in.minimapHeld + in.fireHeld, 0);
    EXPECT_EQ(in.flashlightHeld, 1);  // toggle latches survive
  }

  HeadlessSetFocus(true);
  Frame({kVkW, kVkE, kVkF, kVkM});
  EXPECT_EQ(gEngine.input.forward, 1);
  EXPECT_EQ(gEngine.input.use, 1);                 // its latch was cleared
  EXPECT_EQ(gEngine.light.flashlightOn, 0);         // its latch was kept: no second toggle
  EXPECT_EQ(gEngine.settings.minimapShown, 1);      // the minimap latch is cleared too
}

TEST_F(InputTest, ToggleMessagesAndColours) {
  // Starting at 2 makes the first L press wrap round: 2 to 0, then 1, then back to 2, which is
  // checked after the loop.
  gEngine.light.LightingMode = 2;
  struct Step {
    int vk;
    const char* text;
    uint32_t colour;
  } steps[] = {
      {kVkL, "СВЕТ: ВЫКЛЮЧЕН (Plain3D)"_w1251, 0x808080},
      {kVkL, "СВЕТ: ЗАПЕЧЁННЫЙ (Lightmap)"_w1251, 0x00FFFF},
      {kVkL, "СВЕТ: ДИНАМИЧЕСКИЙ С ФИЗИКОЙ"_w1251, 0xFFFF00},
      {kVkF, "ФОНАРИК: ВЫКЛ [F]"_w1251, 0x808080},
      {kVkF, "ФОНАРИК: ВКЛ [F]"_w1251, 0x00FFFF},
      {kVkF1, "ИНТЕРФЕЙС: РЕЖИМ ОТЛАДКИ"_w1251, 0x00FFFF},
      {kVkH, "ИНТЕРФЕЙС: ЧИСТЫЙ ВИД"_w1251, 0x00FF00},
  };
  for (const Step& s : steps) {
    // L comes three times in a row and F twice, so each press needs a released frame before it to
    // count.
    Frame({});
    Frame({s.vk});
    EXPECT_EQ(Message(), s.text);
    EXPECT_EQ(gEngine.message.messageColour, s.colour);
    EXPECT_EQ(gEngine.message.messageTimer, 60);
  }
  // The steps end where they began: three L presses go once round the modes, two F presses cancel
  // out, and H undoes what F1 switched on.
  EXPECT_EQ(gEngine.light.LightingMode, 2);
  EXPECT_EQ(gEngine.light.flashlightOn, 1);
  EXPECT_EQ(gEngine.settings.infoHud, 0);

  // F1 and H are one group: H pressed while F1 is held does not toggle again.
  Frame({kVkH});  // still held since the last step
  EXPECT_EQ(gEngine.settings.infoHud, 0);
  Frame({});
  Frame({kVkF1});
  Frame({kVkF1, kVkH});
  EXPECT_EQ(gEngine.settings.infoHud, 1);

  // Modern rules name the information HUD as the pause menu does.
  gEngine.settings.rules = kRulesModern;
  Frame({});
  Frame({kVkF1});  // off
  Frame({});
  Frame({kVkF1});
  EXPECT_EQ(Message(), "ИНТЕРФЕЙС: ИНФО"_w1251);
  EXPECT_EQ(gEngine.message.messageColour, 0x00FFFFu);
  gEngine.settings.rules = kRulesClassic;
}

TEST_F(InputTest, MessagesAreWindows1251Bytes) {
  Frame({kVkF});  // flashlight off
  // The bytes are spelled out so that this check rests neither on the _w1251 conversion nor on the
  // encoding of the source. In the second text Ё is A8, outside the run C0 to DF that holds the
  // other capitals.
  EXPECT_EQ(Message(), "\xD4\xCE\xCD\xC0\xD0\xC8\xCA: \xC2\xDB\xCA\xCB [F]");
  gEngine.light.LightingMode = 0;
  Frame({kVkL});
  EXPECT_EQ(Message(), "\xD1\xC2\xC5\xD2: \xC7\xC0\xCF\xC5\xD7\xA8\xCD\xCD\xDB\xC9 (Lightmap)");
}

TEST_F(InputTest, WeaponKeysOnlyWithWeaponsOn) {
  // The weapon index is the key's number less one, so key 3 gives 2 and key 1 gives 0.
  Frame({kVk3});
  EXPECT_EQ(gEngine.stats.weapon, 2);
  Frame({kVk1});
  EXPECT_EQ(gEngine.stats.weapon, 0);
  Frame({kVk3, kVk1});  // the last test that holds wins
  EXPECT_EQ(gEngine.stats.weapon, 2);
  Frame({kVk1, kVk2});
  EXPECT_EQ(gEngine.stats.weapon, 1);

  gEngine.settings.weaponsShown = 0;
  Frame({kVk3});
  EXPECT_EQ(gEngine.stats.weapon, 1);
  // Weapons are shown again so that weaponsEnabled alone has to block key 3. The weapon stays at 1
  // from the frame with keys 1 and 2.
  gEngine.settings.weaponsShown = 1;
  gEngine.settings.weaponsEnabled = 0;
  Frame({kVk3});
  EXPECT_EQ(gEngine.stats.weapon, 1);
}

TEST_F(InputTest, PauseMenuCommands) {
  struct Case {
    int vk;
    // Expected state after a single frame with the key, counted from a fresh start with the menu
    // open.
    int paused, weapon, weaponsShown, infoHud, restart, running;
  } cases[] = {
      {kVk1, 0, 0, 1, 0, 0, 1},   // continue, and the level test picked the knife
      {kVk2, 1, -1, 0, 0, 0, 1},  // pistol first, then weapons off
      {kVk3, 1, 2, 1, 1, 0, 1},   // interface, and the shotgun
      {kVk4, 0, 1, 1, 0, 1, 1},   // restart request in the same frame
      {kVk5, 1, 1, 1, 0, 0, 0},   // exit, the menu stays up for the last frame
  };
  for (const Case& c : cases) {
    // Each row needs a fresh engine: key 2 leaves the weapons hidden, for instance, which would
    // stop key 3 from picking the shotgun in the next row.
    SetUp();
    Frame({kVkEscape});
    ASSERT_EQ(gEngine.input.paused, 1);
    Frame({c.vk});
    const InputState& in = gEngine.input;
    SCOPED_TRACE("key " + std::to_string(c.vk - kVk1 + 1));
    EXPECT_EQ(in.paused, c.paused);
    EXPECT_EQ(gEngine.stats.weapon, c.weapon);
    EXPECT_EQ(gEngine.settings.weaponsShown, c.weaponsShown);
    EXPECT_EQ(gEngine.settings.infoHud, c.infoHud);
    EXPECT_EQ(in.restart, c.restart);
    EXPECT_EQ(gEngine.shell.running, c.running);
  }
}

TEST_F(InputTest, PauseMenuWeaponsToggleOncePerPress) {
  Frame({kVkEscape});
  Frame({kVk2});
  EXPECT_EQ(Message(), "РЕЖИМ: БЕЗ ОРУЖИЯ (КВЕСТ)"_w1251);
  EXPECT_EQ(gEngine.message.messageTimer, 80);
  EXPECT_EQ(gEngine.message.messageColour, 0x00FF00u);
  EXPECT_EQ(gEngine.settings.weaponsEnabled, 0);
  EXPECT_EQ(gEngine.settings.crosshairShown, 0);
  // Key 2 is still held, so the weapons must not come back on. In the next frame key 4 joins it;
  // had it been taken as a command, it would have closed the menu and paused would be 0.
  Frame({kVk2});
  Frame({kVk2, kVk4});  // any key 1..5 keeps the shared latch set
  EXPECT_EQ(gEngine.settings.weaponsShown, 0);
  EXPECT_EQ(gEngine.input.paused, 1);
  Frame({});
  Frame({kVk2});
  EXPECT_EQ(gEngine.settings.weaponsShown, 1);
  EXPECT_EQ(gEngine.settings.weaponsEnabled, 1);
  EXPECT_EQ(gEngine.settings.crosshairShown, 1);
  // Switching the weapons off had set weapon to -1; switching them on again brings back 1.
  EXPECT_EQ(gEngine.stats.weapon, 1);
  EXPECT_EQ(Message(), "РЕЖИМ: ОРУЖИЕ ВКЛЮЧЕНО"_w1251);
  EXPECT_EQ(gEngine.message.messageColour, 0xFFFF00u);

  // Out of the menu the number keys are no commands.
  Frame({kVkEscape});
  ASSERT_EQ(gEngine.input.paused, 0);
  Frame({kVk2});
  EXPECT_EQ(gEngine.settings.weaponsShown, 1);
}

TEST_F(InputTest, WhilePausedOnlyMovementUseAndFireAreDropped) {
  for (int i = 0; i < 4; ++i) {
    Frame({kVkEscape});  // held: no flicker
    EXPECT_EQ(gEngine.input.paused, 1);
  }
  Frame({kVkW, kVkLeft, kVkSpace, kVkShift, kVkF12, kVkC, kVkTab, kVkR, kVkM});
  // A reference, not a copy, so the last check of paused sees the frames sampled after this point.
  const InputState& in = gEngine.input;
  EXPECT_EQ(in.forward + in.turnLeft + in.use + in.fire, 0);
  EXPECT_EQ(in.run, 1);
  EXPECT_EQ(in.screenshotRequest, 1);
  EXPECT_EQ(in.sceneRequest, 1);
  EXPECT_EQ(in.skipRequest, 1);
  EXPECT_EQ(in.restart, 1);
  // The minimap key still works under the menu: one press takes the setting from 1 to 0.
  EXPECT_EQ(gEngine.settings.minimapShown, 0);
  Frame({});
  Frame({kVkEscape});
  EXPECT_EQ(in.paused, 0);
}

TEST_F(InputTest, WhileASceneRunsOnlyRequestsPassThrough) {
  gEngine.scene.playing = 1;
  Frame({kVkW, kVkD, kVkRight, kVkE, kVkControl, kVkShift, kVkTab, kVkF12, kVkR, kVkM});
  const InputState& in = gEngine.input;
  // Unlike in the pause menu, run is dropped here as well.
  EXPECT_EQ(in.forward + in.strafeRight + in.turnRight + in.use + in.fire + in.run, 0);
  EXPECT_EQ(in.skipRequest, 1);
  EXPECT_EQ(in.screenshotRequest, 1);
  EXPECT_EQ(in.restart, 1);
  EXPECT_EQ(gEngine.settings.minimapShown, 0);
  // Escape still opens the pause menu while the scene plays.
  Frame({kVkEscape});
  EXPECT_EQ(in.paused, 1);
}
