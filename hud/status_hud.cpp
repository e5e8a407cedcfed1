// The player's status over the 3D view: crosshair, held weapon, health, ammunition,
// keys, score, weapon box, and in every mode the damage frame and death banner.
#include "hud/status_hud.h"

#include "app/engine_state.h"
#include "app/screen_geometry.h"
#include "app/text1251.h"
#include "hud/draw.h"
#include "hud/hud_layout.h"

namespace {

// Rows are relative to a base that DrawWeaponView picks, so one table serves the resting and the
// firing pose.
struct Part {
  int32_t x, dy, width, height;  // dy: offset from the view's base row
  uint32_t colour;
};

// Rows are absolute, unlike those of Part: the flash ignores the recoil of the weapon and moves
// only with HudWeaponLift.
struct FlashPart {
  int32_t x, y, width, height;
  uint32_t colour;
};

// Subtracting the lift moves the whole weapon up. Parts are painted in table order, so a later
// rectangle covers an earlier one and reordering a table changes the picture.
void DrawParts(const Part* parts, int count, int32_t base) {
  base -= HudWeaponLift();
  for (int i = 0; i < count; ++i)
    FillRect(parts[i].x, base + parts[i].dy, parts[i].width, parts[i].height, parts[i].colour);
}

void DrawFlash(const FlashPart* parts, int count) {
  for (int i = 0; i < count; ++i)
    FillRect(parts[i].x, parts[i].y - HudWeaponLift(), parts[i].width, parts[i].height,
             parts[i].colour);
}

// The pieces join without gaps: the upper tip covers rows -7 to -5, the lower tip -4 to -1, the
// blade 0 to 25, the guard 26 to 30, and the handle starts at 31.
constexpr Part kKnife[] = {
    {166, 0, 6, 26, 0xD0D0D0},    // blade
    {168, 0, 2, 26, 0xFFFFFF},    // blade edge
    {167, -4, 4, 4, 0xB0B0B0},    // tip, lower
    {168, -7, 2, 3, 0xE0E0E0},    // tip, upper
    {160, 26, 18, 5, 0xD4AF37},   // guard
    {164, 31, 10, 22, 0x502A10},  // handle
};

constexpr FlashPart kPistolFlash[] = {
    {157, 165, 7, 18, 0xFFFF00},
    {152, 170, 17, 8, 0xFFAA00},
    {158, 168, 5, 12, 0xFFFFFF},
};

constexpr Part kPistol[] = {
    {154, 0, 13, 28, 0x3A3A3A},   // slide, outer
    {156, 0, 9, 28, 0x555555},    // slide, middle
    {158, 0, 5, 28, 0x777777},    // slide, highlight
    {150, 24, 21, 24, 0x252525},  // grip, outer
    {152, 26, 17, 22, 0x453020},  // grip, inner
};

// Each rectangle lies inside the one before it, so painting from large to small leaves a rim of
// every colour visible.
constexpr FlashPart kShotgunFlash[] = {
    {146, 155, 28, 22, 0xFFAA00},
    {150, 158, 20, 16, 0xFFFF00},
    {154, 162, 12, 10, 0xFFFFFF},
};

// The stock comes last because it covers the barrels from row 20 down; the gap fills columns 158
// to 161 between them.
constexpr Part kShotgun[] = {
    {148, 0, 10, 32, 0x2B2B2B},   // left barrel
    {150, 0, 6, 32, 0x484848},    // left barrel highlight
    {162, 0, 10, 32, 0x2B2B2B},   // right barrel
    {164, 0, 6, 32, 0x484848},    // right barrel highlight
    {158, 0, 4, 32, 0x222222},    // gap between the barrels
    {144, 20, 32, 18, 0x603818},  // stock, outer
    {146, 20, 28, 14, 0x7A4820},  // stock, inner
};

// Takes the array by reference, so the length is known at compile time and passing a pointer does
// not compile.
template <typename T, int N>
constexpr int Count(const T (&)[N]) { return N; }

// A non-zero muzzleTimer selects the firing pose. The knife jumps 12 rows up (190 to 178), while
// the shotgun drops 4 and the pistol 3. The flash is painted before the weapon, so the weapon
// would cover it where they meet. Values other than 0 and 2 show the pistol.
void DrawWeaponView(const PlayerStats& s) {
  const bool firing = s.muzzleTimer != 0;
  if (s.weapon == 0) {
    DrawParts(kKnife, Count(kKnife), firing ? 178 : 190);
  } else if (s.weapon == 2) {
    if (firing) DrawFlash(kShotgunFlash, Count(kShotgunFlash));
    DrawParts(kShotgun, Count(kShotgun), firing ? 192 : 188);
  } else {
    if (firing) DrawFlash(kPistolFlash, Count(kPistolFlash));
    DrawParts(kPistol, Count(kPistol), firing ? 195 : 192);
  }
}

void DrawHealthBar(const PlayerStats& s) {
  FillRect(66, 8, 50, 8, 0x441010);
  DrawRectOutline(66, 8, 50, 8, 0xFFFFFF);
  // A maximum of 0 counts as 100, which keeps the division below defined.
  const uint32_t maxHealth = s.maxHealth == 0 ? 100u : static_cast<uint32_t>(s.maxHealth);
  // The fill has 48 columns inside the 50 wide outline: health 75 of 100 gives 36, and 1 of 100
  // rounds down to no fill. Health above the maximum is cut to 48.
  uint32_t w = static_cast<uint32_t>(s.health) * 48u / maxHealth;
  if (w > 0) {
    if (w > 48) w = 48;
    FillRect(67, 9, static_cast<int32_t>(w), 6, s.health > 30 ? 0x00CC33u : 0xFF2222u);
  }
}

void DrawWeaponBox(const PlayerStats& s) {
  const int32_t y = 222 - HudWeaponLift();
  FillRect(228, y, 88, 14, 0x141414);
  DrawRectOutline(228, y, 88, 14, 0x444444);
  if (s.weapon == 0) {
    DrawText(233, y + 3, "KNIFE", 0x00FFFF);
  } else if (s.weapon == 2) {
    DrawText(233, y + 3, "SHOTGUN", 0xFFAA00);
  } else {
    DrawText(233, y + 3, "PISTOL", 0xFFFF00);
  }
  // "SHOTGUN" reaches column 288: its marks stand two columns further right.
  const int32_t marks = s.weapon == 2 ? 289 : 287;
  DrawRectOutline(marks, y + 3, 6, 8, 0x555555);
  DrawRectOutline(marks + 8, y + 3, 6, 8, 0x555555);
  DrawRectOutline(marks + 16, y + 3, 6, 8, 0x555555);
  // The weapon number is the index of the mark, 8 columns apart: the pistol (1) lights column 295.
  // It is painted after the grey outlines to replace one of them.
  DrawRectOutline(marks + 8 * s.weapon, y + 3, 6, 8, 0xFFFF00);
}

}  // namespace

void DrawStatusHud() {
  const PlayerStats& s = gEngine.stats;
  const GameSettings& g = gEngine.settings;

  if (HudShowsActionBlock()) {
    if (g.crosshairShown != 0) {
      // Both arms cross at (160, 120), and the green centre must follow them or they would hide
      // it.
      FillRect(156, 120, 9, 1, 0xFFFFFF);
      FillRect(160, 116, 1, 9, 0xFFFFFF);
      FillRect(160, 120, 1, 1, 0x00FF00);
    }
    DrawWeaponView(s);
    DrawText(8, 8, "HP:", 0x00FF00);
    DrawNumber(34, 8, static_cast<uint32_t>(s.health), 0xFFFFFF);
    DrawHealthBar(s);
    DrawText(126, 8, "AMMO:", 0xFFFF00);
    DrawNumber(168, 8, static_cast<uint32_t>(s.ammo), 0xFFFF00);
    if (s.keys > 0) {
      const uint32_t keys = static_cast<uint32_t>(s.keys);
      DrawText(HudKeysLabelX(keys), 8, "KEY:", 0xFF00FF);
      DrawNumber(HudKeysNumberX(keys), 8, keys, 0xFF00FF);
    }
    if (g.infoHud != 0) {
      DrawText(8, 20, "SCORE:", 0x00FFFF);
      DrawNumber(58, 20, static_cast<uint32_t>(s.score), 0x00FFFF);
    }
    DrawWeaponBox(s);
  }

  if (s.damageFlash > 0) {
    FillRect(0, 0, kScreenWidth, 3, 0xFF0000);
    FillRect(0, kScreenHeight - 3, kScreenWidth, 3, 0xFF0000);
    FillRect(0, 0, 3, kScreenHeight, 0xFF0000);
    FillRect(kScreenWidth - 3, 0, 3, kScreenHeight, 0xFF0000);
  }

  // Painted last, so the banner stays readable over the crosshair and the weapon.
  if (s.dead != 0) {
    FillRect(20, 95, 280, 50, 0x880000);
    DrawRectOutline(20, 95, 280, 50, 0xFFFFFF);
    DrawText(32, 114, "ВЫ ПОГИБЛИ! НАЖМИТЕ [R]"_w1251, 0xFFFF00);
  }
}
