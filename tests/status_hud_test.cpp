/*
 * Draws the status HUD into the shared gEngine frame and reads the result back, pixel by pixel, as
 * colour counts in a rectangle or as whole snapshots. A case sets fields of gEngine, fills the
 * frame with kBack and calls DrawStatusHud; a pixel that still equals kBack was left alone. State
 * and frame both outlive a draw, so a test with several cases clears the frame between them,
 * except where a second draw is meant to land on the first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/engine_state.h"
#include "hud/status_hud.h"

namespace {

constexpr uint32_t kBack = 0x2A3B4C;

using Frame = std::vector<uint32_t>;
Frame Snapshot() { return Frame(gEngine.frame.pixels, gEngine.frame.pixels + kScreenPixels); }
void ClearFrame() {
  for (uint32_t& p : gEngine.frame.pixels) p = kBack;
}
uint32_t Px(int x, int y) { return gEngine.frame.pixels[y * 320 + x]; }

// Both corners are included, so the rectangle must stay within x 0 to 319 and y 0 to 239.
int CountIn(uint32_t colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += Px(x, y) == colour;
  return n;
}

class StatusHudTest : public ::testing::Test {
 protected:
  // Clearing after the reset leaves kBack in the frame whatever the reset does to it.
  void SetUp() override {
    ResetEngineState();
    ClearFrame();
  }
};

TEST_F(StatusHudTest, HealthBarWidthAndColour) {
  // The width is 48 * health / maxHealth, rounded down and capped at 48: 31 of 100 gives 14.88, so
  // 14, and 2 of 100 gives 0. The colour follows health itself, not the ratio: 31 is green and 30
  // red, and 10 of 20 is red although the bar is half full.
  const struct {
    int health, maxHealth, width;
    uint32_t colour;
  } cases[] = {
      {100, 100, 48, 0x00CC33}, {31, 100, 14, 0x00CC33}, {30, 100, 14, 0xFF2222},
      {2, 100, 0, 0},           {0, 100, 0, 0},          {50, 0, 24, 0x00CC33},  // max 0 counts as 100
      {200, 100, 48, 0x00CC33}, {10, 20, 24, 0xFF2222},
  };
  for (const auto& c : cases) {
    gEngine.stats.health = c.health;
    gEngine.stats.maxHealth = c.maxHealth;
    ClearFrame();
    DrawStatusHud();
    EXPECT_EQ(Px(66, 8), 0xFFFFFFu);
    EXPECT_EQ(Px(115, 15), 0xFFFFFFu);
    // The white border runs from (66, 8) to (115, 15), which leaves 48 columns and 6 rows inside;
    // columns past the filled width must show the dark red ground.
    for (int x = 67; x <= 114; ++x) {
      const uint32_t want = x < 67 + c.width ? c.colour : 0x441010;
      for (int y = 9; y <= 14; ++y) ASSERT_EQ(Px(x, y), want) << "health " << c.health << " x " << x;
    }
  }
}

// A score of 1250 stays hidden while infoHud is 0, so the setting decides and not the value. Cyan
// is counted in rows 18 to 30 only, because the weapon box writes "KNIFE" in the same colour
// further down.
TEST_F(StatusHudTest, KeysAndScoreOnlyWhenDue) {
  gEngine.stats.keys = 0;
  gEngine.stats.score = 1250;
  gEngine.settings.infoHud = 0;
  DrawStatusHud();
  EXPECT_EQ(CountIn(0xFF00FF, 0, 0, 319, 239), 0);
  EXPECT_EQ(CountIn(0x00FFFF, 0, 18, 319, 30), 0);

  // Drawn when due; what they look like is held by the reference pictures.
  gEngine.stats.keys = 2;
  gEngine.settings.infoHud = 1;
  ClearFrame();
  DrawStatusHud();
  EXPECT_GT(CountIn(0xFF00FF, 200, 8, 260, 16), 0);
  EXPECT_GT(CountIn(0x00FFFF, 0, 18, 319, 30), 0);
}

TEST_F(StatusHudTest, WithoutWeaponsOnlyDamageFrameAndBannerShow) {
  // Taken straight after SetUp, so this is the bare background: with weapons off, even the health
  // bar, the keys and the score must be absent.
  const Frame clean = Snapshot();
  Frame withoutWeapons;
  for (int which = 0; which < 3; ++which) {
    // Undoes the previous way of switching weapons off, so each pass tests one way alone.
    ResetEngineState();
    if (which == 0) gEngine.settings.weaponsEnabled = 0;
    if (which == 1) gEngine.settings.weaponsShown = 0;
    if (which == 2) gEngine.stats.weapon = -1;
    gEngine.stats.keys = 3;
    gEngine.settings.infoHud = 1;
    ClearFrame();
    DrawStatusHud();
    EXPECT_EQ(Snapshot(), clean) << which;

    // The damage frame and the death banner, alike whichever way the weapons
    // are off (the picture of the first is the reference "no-weapons-dead-damage").
    gEngine.stats.damageFlash = 4;
    gEngine.stats.dead = 1;
    DrawStatusHud();
    // The first pass supplies the picture that the other two are held to.
    if (which == 0) withoutWeapons = Snapshot();
    EXPECT_EQ(Snapshot(), withoutWeapons) << which;
    EXPECT_GT(CountIn(0xFFFF00, 20, 95, 299, 144), 0) << which;  // the banner's text
  }
}

TEST_F(StatusHudTest, DamageFrameIsThreePixelsWide) {
  // Keeps the weapon view out of the probes: the pistol's grip would otherwise reach the bottom
  // rows at x 160.
  gEngine.settings.weaponsEnabled = 0;
  // The smallest value that counts as damage already gives the full three pixels.
  gEngine.stats.damageFlash = 1;
  DrawStatusHud();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Px(160, i), 0xFF0000u);
    EXPECT_EQ(Px(160, 237 + i), 0xFF0000u);
    EXPECT_EQ(Px(i, 120), 0xFF0000u);
    EXPECT_EQ(Px(317 + i, 120), 0xFF0000u);
  }
  EXPECT_EQ(Px(160, 3), kBack);
  EXPECT_EQ(Px(3, 120), kBack);
  EXPECT_EQ(Px(316, 120), kBack);

  ClearFrame();
  gEngine.stats.damageFlash = 0;
  DrawStatusHud();
  EXPECT_EQ(Px(0, 0), kBack);
}

// One expected pixel in screen coordinates; kBack as the colour means that nothing may be drawn
// there.
struct Probe {
  int x, y;
  uint32_t colour;
};

TEST_F(StatusHudTest, WeaponViewsAndFiringPoses) {
  // In the notes below, b is the row a view is built from, so a pose moves its probes together:
  // the knife's (166, 190) becomes (166, 178). Thrusting also lifts the end of the handle into
  // view at row 230, which at rest would be row 242, below the screen. The kBack probe at (157,
  // 165) shows that the knife has no flash even while muzzleTimer runs.
  const struct {
    int weapon, muzzle;
    std::vector<Probe> probes;
  } cases[] = {
      // Knife, resting (b 190) and thrusting 12 pixels up (b 178).
      {0, 0, {{166, 190, 0xD0D0D0}, {168, 190, 0xFFFFFF}, {169, 215, 0xFFFFFF}, {167, 186, 0xB0B0B0},
              {168, 183, 0xE0E0E0}, {168, 182, kBack}, {160, 216, 0xD4AF37}, {177, 220, 0xD4AF37},
              {164, 221, 0x502A10}, {173, 239, 0x502A10}, {157, 165, kBack}}},
      {0, 3, {{166, 178, 0xD0D0D0}, {168, 171, 0xE0E0E0}, {168, 170, kBack}, {160, 204, 0xD4AF37},
              {164, 209, 0x502A10}, {164, 230, 0x502A10}, {164, 231, kBack}, {157, 165, kBack}}},
      // Pistol, resting (b 192) and recoiling 3 down (b 195) behind its flash.
      {1, 0, {{154, 192, 0x3A3A3A}, {156, 192, 0x555555}, {158, 192, 0x777777}, {162, 215, 0x777777},
              {154, 191, kBack}, {150, 216, 0x252525}, {152, 218, 0x453020}, {157, 165, kBack}}},
      {1, 5, {{154, 195, 0x3A3A3A}, {154, 194, kBack}, {158, 195, 0x777777}, {150, 219, 0x252525},
              {152, 221, 0x453020}, {157, 165, 0xFFFF00}, {163, 182, 0xFFFF00}, {152, 170, 0xFFAA00},
              {168, 177, 0xFFAA00}, {158, 168, 0xFFFFFF}, {162, 179, 0xFFFFFF}, {156, 165, kBack}}},
      // Any other weapon value draws the pistol.
      {7, 0, {{154, 192, 0x3A3A3A}, {152, 218, 0x453020}}},
      // Shotgun, resting (b 188) and recoiling 4 down (b 192) behind its flash.
      {2, 0, {{148, 188, 0x2B2B2B}, {150, 188, 0x484848}, {158, 188, 0x222222}, {162, 188, 0x2B2B2B},
              {164, 188, 0x484848}, {171, 207, 0x2B2B2B}, {148, 187, kBack}, {144, 208, 0x603818},
              {146, 208, 0x7A4820}, {146, 222, 0x603818}, {175, 225, 0x603818}, {146, 155, kBack}}},
      {2, 7, {{148, 192, 0x2B2B2B}, {148, 190, kBack}, {144, 212, 0x603818}, {146, 212, 0x7A4820},
              {146, 155, 0xFFAA00}, {173, 176, 0xFFAA00}, {150, 158, 0xFFFF00}, {169, 173, 0xFFFF00},
              {154, 162, 0xFFFFFF}, {165, 171, 0xFFFFFF}, {145, 155, kBack}}},
  };
  for (const auto& c : cases) {
    ResetEngineState();
    gEngine.stats.weapon = c.weapon;
    gEngine.stats.muzzleTimer = c.muzzle;
    ClearFrame();
    DrawStatusHud();
    for (const Probe& p : c.probes)
      EXPECT_EQ(Px(p.x, p.y), p.colour) << "weapon " << c.weapon << " muzzle " << c.muzzle << " at "
                                        << p.x << "," << p.y;
  }
}

TEST_F(StatusHudTest, Crosshair) {
  DrawStatusHud();
  // The arms reach four pixels each way and are one pixel thick, hence the untouched pixels at
  // 155, 115 and (161, 121); the centre is skipped here because it is green.
  for (int d = -4; d <= 4; ++d) {
    if (d == 0) continue;
    EXPECT_EQ(Px(160 + d, 120), 0xFFFFFFu);
    EXPECT_EQ(Px(160, 120 + d), 0xFFFFFFu);
  }
  EXPECT_EQ(Px(160, 120), 0x00FF00u);
  EXPECT_EQ(Px(155, 120), kBack);
  EXPECT_EQ(Px(160, 115), kBack);
  EXPECT_EQ(Px(161, 121), kBack);

  ClearFrame();
  gEngine.settings.crosshairShown = 0;
  DrawStatusHud();
  EXPECT_EQ(Px(160, 120), kBack);
  EXPECT_EQ(Px(156, 120), kBack);
}

TEST_F(StatusHudTest, WeaponBoxNameAndSlotMark) {
  // The marks stand 8 columns apart in weapon order, so markX is firstSlot + 8 * weapon: 287 + 8 =
  // 295 for the pistol and 289 + 16 = 305 for the shotgun.
  const struct {
    int weapon;
    const char* name;
    uint32_t colour;
    int markX;
    int firstSlot;  // "SHOTGUN" reaches x 288, so its marks stand two columns right
  } cases[] = {{0, "KNIFE", 0x00FFFF, 287, 287},
               {1, "PISTOL", 0xFFFF00, 295, 287},
               {2, "SHOTGUN", 0xFFAA00, 305, 289}};
  for (const auto& c : cases) {
    ResetEngineState();
    gEngine.stats.weapon = c.weapon;
    ClearFrame();
    DrawStatusHud();
    EXPECT_EQ(Px(228, 222), 0x444444u);
    EXPECT_EQ(Px(315, 235), 0x444444u);
    EXPECT_EQ(Px(229, 223), 0x141414u);
    // Each mark is a hollow box 6 columns wide and 8 rows high: two opposite corners carry the
    // colour, and a pixel inside still shows the box's ground.
    for (int slot = c.firstSlot; slot <= c.firstSlot + 16; slot += 8) {
      const uint32_t want = slot == c.markX ? 0xFFFF00 : 0x555555;
      EXPECT_EQ(Px(slot, 225), want) << c.name << " slot " << slot;
      EXPECT_EQ(Px(slot + 5, 232), want) << c.name << " slot " << slot;
      EXPECT_EQ(Px(slot + 2, 228), 0x141414u) << c.name << " slot " << slot;
    }
    // The name in its colour (its glyphs are held by the reference pictures).
    EXPECT_GT(CountIn(c.colour, 233, 225, 285, 232), 0) << c.name;
  }
}

}  // namespace

namespace {

// A plain TEST without the fixture, so it resets the state and clears the frame itself.
TEST(StatusHudLayoutTest, MakesRoomForTheInformationHudAndTheMinimap) {
  // With the information HUD's help bar at rows 215 to 239, the weapon view and
  // the weapon box stand 28 rows higher: the box from row 194, the pistol's grip ending at row 211.
  ResetEngineState();
  gEngine.settings.infoHud = 1;
  ClearFrame();
  DrawStatusHud();
  // Rows 222 and 235 of the usual box minus 28 give 194 and 207. The old corner and the row under
  // the grip must stay untouched, as DrawStatusHud does not paint the help bar.
  EXPECT_EQ(Px(228, 194), 0x444444u);
  EXPECT_EQ(Px(315, 207), 0x444444u);
  EXPECT_EQ(Px(160, 211), 0x453020u);
  EXPECT_EQ(Px(160, 212), kBack);
  EXPECT_EQ(Px(228, 222), kBack);

  // Twelve keys: "KEY:" and the number move left so the digits end before x 250.
  gEngine.settings.infoHud = 0;
  gEngine.settings.minimapShown = 1;
  gEngine.stats.keys = 12;
  ClearFrame();
  DrawStatusHud();
  // (the reference picture "twelve-keys-minimap" holds the glyphs)
  EXPECT_GT(CountIn(0xFF00FF, 200, 8, 207, 15), 0);
  // Scans to the right edge, so a digit left at its old place would be caught.
  EXPECT_EQ(CountIn(0xFF00FF, 250, 8, 319, 15), 0);
}

}  // namespace
