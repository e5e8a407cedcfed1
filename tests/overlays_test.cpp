#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "hud/draw.h"
#include "hud/overlays.h"
#include "scene/scene_presentation.h"
#include "support/test_support.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {

constexpr uint32_t kBack = 0x2A3B4C;

using Frame = std::vector<uint32_t>;

Frame Snapshot() { return Frame(gEngine.frame.pixels, gEngine.frame.pixels + kScreenPixels); }
void ClearFrame() {
  for (uint32_t& p : gEngine.frame.pixels) p = kBack;
}
uint32_t Px(int x, int y) { return gEngine.frame.pixels[y * 320 + x]; }

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    gEngine.settings.minimapShown = 0;
    gEngine.settings.infoHud = 0;
    ClearFrame();
  }
};

TEST_F(OverlaysTest, MessageBoxOfTenCharacters) {
  ShowMessage("ABCDEFGHIJ", 5, 0x00FF00);
  DrawMessage();
  const Frame got = Snapshot();

  // Box x 114..205 (width 92), y 16..29; text from x 120 at y 19.
  ClearFrame();
  FillRect(114, 16, 92, 14, 0x101010);
  DrawRectOutline(114, 16, 92, 14, 0x00FF00);
  DrawText(120, 19, "ABCDEFGHIJ", 0x00FF00);
  EXPECT_EQ(got, Snapshot());
  EXPECT_EQ(got[16 * 320 + 113], kBack);
  EXPECT_EQ(got[29 * 320 + 206], kBack);
  EXPECT_EQ(got[30 * 320 + 114], kBack);
  EXPECT_EQ(gEngine.message.messageTimer, 4);
}

TEST_F(OverlaysTest, MessageIsDrawnInExactlyItsFrames) {
  // "HELLO": tx = 140, the box outline from x 134.
  ShowMessage("HELLO", 60, 0xFFFFFF);
  int shown = 0;
  for (int frame = 0; frame < 80; ++frame) {
    ClearFrame();
    DrawOverlays();
    shown += Px(134, 16) == 0xFFFFFF;
  }
  EXPECT_EQ(shown, 60);
  EXPECT_EQ(gEngine.message.messageTimer, 0);
}

TEST_F(OverlaysTest, LongTextIsCutAt63BytesAndClipped) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += static_cast<char>('A' + i % 26);
  ShowMessage(text.c_str(), 10, 0xFF0000);
  EXPECT_EQ(std::string(gEngine.message.messageText), text.substr(0, 63));
  EXPECT_EQ(gEngine.message.messageText[63], 0);

  DrawMessage();
  const Frame got = Snapshot();
  // 63 characters are 504 pixels wide: tx = -92, the box from -98 is clipped on both sides.
  ClearFrame();
  FillRect(-98, 16, 516, 14, 0x101010);
  DrawRectOutline(-98, 16, 516, 14, 0xFF0000);
  DrawText(-92, 19, text.substr(0, 63).c_str(), 0xFF0000);
  EXPECT_EQ(got, Snapshot());
  EXPECT_EQ(got[16 * 320 + 0], 0xFF0000u);    // top edge visible,
  EXPECT_EQ(got[17 * 320 + 0], 0x101010u);    // side edges off screen
  EXPECT_EQ(got[17 * 320 + 319], 0x101010u);
}

TEST_F(OverlaysTest, NullTextKeepsTheTextAndTakesTimeAndColour) {
  ShowMessage("FIRST MESSAGE", 30, 0xFF0000);
  ShowMessage(nullptr, 120, 0x00FF00);
  EXPECT_STREQ(gEngine.message.messageText, "FIRST MESSAGE");
  EXPECT_EQ(gEngine.message.messageTimer, 120);
  EXPECT_EQ(gEngine.message.messageColour, 0x00FF00u);

  // A second message replaces text, time and colour; a shorter text leaves no tail.
  ShowMessage("AB", 7, 0x0000FF);
  EXPECT_STREQ(gEngine.message.messageText, "AB");
  EXPECT_EQ(gEngine.message.messageTimer, 7);
  EXPECT_EQ(gEngine.message.messageColour, 0x0000FFu);
}

TEST_F(OverlaysTest, EmptyOrExpiredMessageDrawsNothing) {
  const Frame clean = Snapshot();
  ShowMessage("", 3, 0xFFFFFF);
  DrawMessage();
  EXPECT_EQ(gEngine.message.messageTimer, 2);  // still counts down
  ShowMessage("TEXT", 0, 0xFFFFFF);
  DrawMessage();
  ShowMessage("TEXT", -5, 0xFFFFFF);
  DrawMessage();
  EXPECT_EQ(gEngine.message.messageTimer, -5);
  EXPECT_EQ(Snapshot(), clean);
}

TEST_F(OverlaysTest, WhileASceneRunsOnlyTheSceneOverlayIsDrawn) {
  gEngine.scene.playing = 1;
  gEngine.settings.infoHud = 1;
  gEngine.settings.minimapShown = 1;
  gEngine.transition.cannotLoadTimer = 50;
  ShowMessage("WAITING", 40, 0xFFFFFF);
  DrawOverlays();
  const Frame got = Snapshot();
  EXPECT_EQ(gEngine.message.messageTimer, 40);  // no count-down during the scene

  ClearFrame();
  DrawSceneOverlay();
  EXPECT_EQ(got, Snapshot());

  // When the scene ends the message returns with its remaining time.
  gEngine.scene.playing = 0;
  DrawOverlays();
  EXPECT_EQ(gEngine.message.messageTimer, 39);
}

TEST_F(OverlaysTest, MinimapColoursAndMarker) {
  gEngine.settings.minimapShown = 1;
  for (int i = 0; i < 1024; ++i) SetTile(i % 32, i / 32, 0);
  SetTile(0, 0, 1);
  SetTile(1, 0, kTileClosedDoor);
  SetTile(2, 0, kTileOpenDoor);
  SetTile(3, 0, kTileGlass);
  SetTile(4, 0, kTilePortal);
  SetTile(31, 31, 3);
  gEngine.player.x = 160;
  gEngine.player.y = 160;
  gEngine.player.angle = 0;
  DrawMinimap();

  EXPECT_EQ(Px(250, 10), 0xFFD000u);
  EXPECT_EQ(Px(315, 75), 0xFFD000u);
  const struct {
    int cx, cy;
    uint32_t colour;
  } cells[] = {{0, 0, 0x808080}, {1, 0, 0xE0A000}, {2, 0, 0x00FF00}, {3, 0, 0x808080},
               {4, 0, 0x808080}, {5, 0, 0x101010}, {31, 31, 0x808080}, {10, 20, 0x101010}};
  for (const auto& c : cells)
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(Px(251 + 2 * c.cx + d % 2, 11 + 2 * c.cy + d / 2), c.colour) << c.cx << "," << c.cy;

  // Player at (160, 160): marker at (256, 16), facing +x the red pixel 6 to the right.
  for (int d = 0; d < 4; ++d) EXPECT_EQ(Px(256 + d % 2, 16 + d / 2), 0xFFFF00u);
  EXPECT_EQ(Px(262, 16), 0xFF0000u);

  ClearFrame();
  gEngine.player.angle = 128 + 512;  // facing +y, reduced
  DrawMinimap();
  EXPECT_EQ(Px(256, 22), 0xFF0000u);
  EXPECT_EQ(Px(262, 16), 0x101010u);

  // The far corner of the grid: marker at (314, 11).
  ClearFrame();
  gEngine.player.x = 2047;
  gEngine.player.y = 0;
  gEngine.player.angle = 256;  // facing -x, pixel at (308, 11)
  DrawMinimap();
  EXPECT_EQ(Px(314, 11), 0xFFFF00u);
  EXPECT_EQ(Px(315, 12), 0xFFFF00u);
  EXPECT_EQ(Px(308, 11), 0xFF0000u);
}

TEST_F(OverlaysTest, MinimapOffDrawsNothing) {
  const Frame clean = Snapshot();
  gEngine.settings.minimapShown = 0;
  DrawMinimap();
  DrawOverlays();
  EXPECT_EQ(Snapshot(), clean);
}

TEST_F(OverlaysTest, PromptsAndCannotLoadWarning) {
  for (int i = 0; i < 1024; ++i) SetTile(i % 32, i / 32, 0);
  gEngine.player.x = 5 * 64 + 32;
  gEngine.player.y = 5 * 64 + 32;
  gEngine.player.angle = 0;  // facing cell (6, 5)
  const struct {
    int tile;
    int loadTimer;
    const char* prompt;
    int x;
    uint32_t colour;
  } cases[] = {
      {kTileClosedDoor, 0, "[E] - Door", 116, 0xFFFF00},
      {kTileOpenDoor, 0, "[E] - Door", 116, 0xFFFF00},
      {kTilePortal, 0, "[E] - Enter Portal", 110, 0x00FFFF},
      {kTilePortal, 1, "[E] - Enter Portal", 110, 0x00FFFF},
      {0, 180, nullptr, 0, 0},
      {1, 0, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SetTile(6, 5, c.tile);
    gEngine.transition.cannotLoadTimer = c.loadTimer;
    ClearFrame();
    DrawOverlays();
    const Frame got = Snapshot();
    ClearFrame();
    if (c.prompt != nullptr) DrawText(c.x, 140, c.prompt, c.colour);  // the bare text
    if (c.loadTimer != 0) DrawText(44, 164, "Cannot load destination level", 0xFF0000);
    EXPECT_EQ(got, Snapshot()) << "tile " << c.tile << " timer " << c.loadTimer;

    // The same prompt on the dark box, for a rule that asks for it.
    ClearFrame();
    DrawFacingPrompt(true);
    const Frame boxed = Snapshot();
    ClearFrame();
    if (c.prompt != nullptr) {
      const int w = 8 * static_cast<int>(std::strlen(c.prompt)) + 12;
      FillRect(c.x - 6, 137, w, 14, 0x101010);
      DrawRectOutline(c.x - 6, 137, w, 14, c.colour);
      DrawText(c.x, 140, c.prompt, c.colour);
    }
    EXPECT_EQ(boxed, Snapshot()) << "boxed, tile " << c.tile;
  }
}

TEST_F(OverlaysTest, InformationHud) {
  const std::string title = kTitleLine;
  EXPECT_EQ(title.rfind("MUROK ENGINE 3D (", 0), 0u);
  EXPECT_EQ(title.back(), ')');
  EXPECT_LE(title.size(), 30u);
  EXPECT_LE(8 + 8 * static_cast<int>(title.size()), 250);

  gEngine.shell.fps = 61;
  gEngine.settings.infoHud = 1;
  gEngine.settings.weaponsEnabled = 0;  // no status HUD line under the title
  DrawOverlays();
  const Frame got = Snapshot();
  ClearFrame();
  DrawText(8, 8, kTitleLine, 0xFFFF00);
  DrawText(250, 8, "FPS: ", 0x00FFFF);
  DrawNumber(282, 8, 61, 0x00FFFF);
  FillRect(0, 215, 320, 25, 0x101010);
  DrawText(10, 218, "WASD: Move / Strafe | Shift: Run", 0xFFFFFF);
  DrawText(10, 228, "E:Use C:Scene M:Map F12:Shot Esc:Exit", 0x00FF00);
  EXPECT_EQ(got, Snapshot());

  // With the minimap on, the readout moves below the panel so that it stays visible.
  ClearFrame();
  gEngine.settings.minimapShown = 1;
  DrawOverlays();
  const Frame withMap = Snapshot();
  ClearFrame();
  DrawText(250, 78, "FPS: ", 0x00FFFF);
  DrawNumber(282, 78, 61, 0x00FFFF);
  for (int y = 78; y < 87; ++y)
    for (int x = 250; x < 320; ++x) ASSERT_EQ(withMap[y * 320 + x], Px(x, y)) << x << "," << y;
  for (int y = 0; y < 20; ++y)
    for (int x = 250; x < 320; ++x) ASSERT_NE(withMap[y * 320 + x], 0x00FFFFu) << x << "," << y;
  gEngine.settings.minimapShown = 0;

  // Only the value 1 turns it on.
  ClearFrame();
  const Frame clean = Snapshot();
  gEngine.settings.infoHud = 2;
  DrawOverlays();
  EXPECT_EQ(Snapshot(), clean);

  // With the status HUD's health and score lines at the top, the title moves below them.
  gEngine.settings.infoHud = 1;
  gEngine.settings.weaponsEnabled = 1;
  gEngine.stats.weapon = 1;
  ClearFrame();
  DrawOverlays();
  const Frame armed = Snapshot();
  ClearFrame();
  DrawText(8, 32, kTitleLine, 0xFFFF00);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(armed[y * 320 + x], Px(x, y)) << x << "," << y;
}

TEST_F(OverlaysTest, MessageMakesRoomForTheMinimapAndTheScore) {
  // 23 characters: centred, the box would reach x 257, over the minimap panel.
  const char* text = "БОЕПРИПАСЫ +20 ПАТРОНОВ"_w1251;
  const int w = 8 * 23;
  const struct {
    int minimap, info, weapon;
    int boxX, boxY;
  } cases[] = {
      {0, 0, 1, 62, 16},    // nothing in the way: centred as always
      {1, 0, 1, 54, 16},    // moved left until it clears the panel at x 250
      {1, 1, 1, 62, 88},    // no room between the score and the panel: below the minimap
      {0, 1, -1, 62, 16},   // no score line without a weapon
  };
  for (const auto& c : cases) {
    gEngine.settings.minimapShown = c.minimap;
    gEngine.settings.infoHud = c.info;
    gEngine.stats.weapon = c.weapon;
    gEngine.stats.score = 100;
    ShowMessage(text, 10, 0xFFFF00);
    ClearFrame();
    DrawMessage();
    const Frame got = Snapshot();
    ClearFrame();
    FillRect(c.boxX, c.boxY, w + 12, 14, 0x101010);
    DrawRectOutline(c.boxX, c.boxY, w + 12, 14, 0xFFFF00);
    DrawText(c.boxX + 6, c.boxY + 3, text, 0xFFFF00);
    const Frame want = Snapshot();
    int first = -1;
    for (int i = 0; i < 320 * 240 && first < 0; ++i)
      if (got[i] != want[i]) first = i;
    EXPECT_EQ(first, -1) << "minimap " << c.minimap << " info " << c.info << " first at "
                         << first % 320 << "," << first / 320;
  }
}

TEST_F(OverlaysTest, PauseMenu) {
  const Frame clean = Snapshot();
  DrawPauseMenu();
  EXPECT_EQ(Snapshot(), clean);

  gEngine.input.paused = 1;
  DrawPauseMenu();
  const Frame got = Snapshot();
  ClearFrame();
  // Wide enough that item 3 (x 64 to 271) stays inside the inner frame.
  FillRect(38, 64, 244, 112, 0x141416);
  DrawRectOutline(38, 64, 244, 112, 0x00FFFF);
  DrawRectOutline(40, 66, 240, 108, 0xFFFFFF);
  DrawText(112, 72, "== \xCF\xC0\xD3\xC7\xC0 ==", 0xFFFF00);
  DrawText(64, 88, "[1] \xCF\xD0\xCE\xC4\xCE\xCB\xC6\xC8\xD2\xDC", 0x00FF00);
  DrawText(64, 102, "[2] \xCE\xD0\xD3\xC6\xC8\xC5: \xC2\xCA\xCB/\xC2\xDB\xCA\xCB", 0xFFFFFF);
  DrawText(64, 116, "[3] \xC8\xCD\xD2\xC5\xD0\xD4\xC5\xC9\xD1: \xD7\xC8\xD1\xD2\xDB\xC9/\xC8\xCD\xD4\xCE",
           0x00FFFF);
  DrawText(64, 130, "[4] \xCF\xC5\xD0\xC5\xC7\xC0\xCF\xD3\xD1\xCA \xD3\xD0\xCE\xC2\xCD\xDF", 0xFFFF00);
  DrawText(64, 146, "[5] \xC2\xDB\xD5\xCE\xC4 \xC2 WINDOWS", 0xFF4444);
  EXPECT_EQ(got, Snapshot());

  // Look-alike letters draw the same as Latin ones, so check the stored bytes too.
  EXPECT_STREQ("== ПАУЗА =="_w1251, "== \xCF\xC0\xD3\xC7\xC0 ==");
  EXPECT_STREQ("[5] ВЫХОД В WINDOWS"_w1251, "[5] \xC2\xDB\xD5\xCE\xC4 \xC2 WINDOWS");
}

TEST_F(OverlaysTest, PausedOverlaysStillDrawAndCountDown) {
  gEngine.input.paused = 1;
  gEngine.settings.minimapShown = 1;
  ShowMessage("PAUSED", 10, 0xFFFFFF);
  DrawOverlays();
  EXPECT_EQ(gEngine.message.messageTimer, 9);
  EXPECT_EQ(Px(250, 10), 0xFFD000u);
}

}  // namespace
