// The HUD texts never cover each other: every combination of the HUD
// switches, lighting modes, weapons, prompts, warning, message and pause menu
// is drawn with the draw log on, and no text's glyph cell may meet another's,
// nor a box drawn over it, nor the edge of a box it stands in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "hud/draw.h"
#include "hud/hud_layout.h"
#include "hud/overlays.h"
#include "hud/status_hud.h"
#include "render/raycaster.h"
#include "support/test_support.h"
#include "world/map_grid.h"

namespace {

struct Rect {
  int x0, y0, x1, y1;  // inclusive, clipped to the screen
};

bool Clip(const DrawLogEntry& e, Rect* r) {
  r->x0 = e.x < 0 ? 0 : e.x;
  r->y0 = e.y < 0 ? 0 : e.y;
  r->x1 = e.x + e.width - 1 > 319 ? 319 : e.x + e.width - 1;
  r->y1 = e.y + e.height - 1 > 239 ? 239 : e.y + e.height - 1;
  return r->x0 <= r->x1 && r->y0 <= r->y1;
}

bool Meet(const Rect& a, const Rect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

bool Contains(const Rect& outer, const Rect& inner) {
  return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 &&
         inner.y1 <= outer.y1;
}

// An outline touches a cell when one of its four one-pixel edges does.
bool OutlineMeets(const DrawLogEntry& e, const Rect& cell) {
  const int right = e.x + e.width - 1, bottom = e.y + e.height - 1;
  const Rect edges[] = {{e.x, e.y, right, e.y},
                        {e.x, bottom, right, bottom},
                        {e.x, e.y, e.x, bottom},
                        {right, e.y, right, bottom}};
  for (const Rect& edge : edges)
    if (Meet(edge, cell)) return true;
  return false;
}

std::string Describe(const DrawLogEntry& e) {
  static const char* const kinds[] = {"glyph", "box", "outline"};
  return std::string(kinds[e.kind]) + " at " + std::to_string(e.x) + "," + std::to_string(e.y) +
         " " + std::to_string(e.width) + "x" + std::to_string(e.height);
}

// Checks one layer of the log (the frame below the pause menu, or the menu)
// and returns the first fault, or an empty string.
std::string FirstCover(const std::vector<DrawLogEntry>& layer) {
  for (size_t i = 0; i < layer.size(); ++i) {
    if (layer[i].kind != kDrawLogGlyph) continue;
    Rect cell;
    if (!Clip(layer[i], &cell)) continue;
    for (size_t j = 0; j < layer.size(); ++j) {
      if (j == i) continue;
      const DrawLogEntry& other = layer[j];
      Rect box;
      if (!Clip(other, &box) || !Meet(cell, box)) continue;
      bool covers = false;
      if (other.kind == kDrawLogGlyph) {
        covers = true;
      } else if (other.kind == kDrawLogOutline) {
        covers = OutlineMeets(other, cell);
      } else {
        // A box drawn first is the text's background only if the text stands wholly inside it.
        covers = j > i || !Contains(box, cell);
      }
      if (covers) return Describe(layer[i]) + " meets " + Describe(other);
    }
  }
  return {};
}

std::string CheckFrame() {
  std::vector<DrawLogEntry> below, menu;
  bool inMenu = false;
  const int n = gDrawLog.count < 4096 ? gDrawLog.count : 4096;
  for (int i = 0; i < n; ++i) {
    const DrawLogEntry& e = gDrawLog.entries[i];
    if (e.kind == kDrawLogFill && e.x == kPausePanelX && e.y == kPausePanelY &&
        e.width == kPausePanelWidth && e.height == kPausePanelHeight)
      inMenu = true;
    (inMenu ? menu : below).push_back(e);
  }
  if (gDrawLog.count > 4096) return "draw log overflow";
  std::string fault = FirstCover(below);
  if (fault.empty()) fault = FirstCover(menu);
  return fault;
}

const char* const kMessages[] = {
    nullptr,
    "ДВЕРЬ ОТКРЫТА"_w1251,            // short
    "БОЕПРИПАСЫ +20 ПАТРОНОВ"_w1251,  // reaches the minimap when centred
    "АПТЕЧКА +25 ЗДОРОВЬЯ И ЕЩЕ КОЕ-ЧТО"_w1251,  // wider than the room beside the score
    "ОЧЕНЬ ДЛИННОЕ СООБЩЕНИЕ, КОТОРОЕ ШИРЕ ЭКРАНА И ОБРЕЗАЕТСЯ ПО КРАЯМ"_w1251,
};

struct Mode {
  int weaponsEnabled, weapon;
};
const Mode kModes[] = {{0, -1}, {1, 0}, {1, 1}, {1, 2}};

TEST(HudLayoutTest, NoTextCoversAnotherInAnyCombination) {
  BootEngineForTest();
  // The player at the centre of cell (2, 2) looks east at cell (3, 2).
  gEngine.player.x = 2 * 64 + 32;
  gEngine.player.y = 2 * 64 + 32;
  gEngine.player.angle = 0;
  gEngine.stats.score = 12345;
  gEngine.shell.fps = 63;

  int frames = 0;
  for (int lighting = 0; lighting < 3; ++lighting) {
    gEngine.light.LightingMode = lighting;
    RenderWorld();  // the world under the HUD; the HUD layers are drawn anew for each case
    for (const Mode& mode : kModes)
      for (int info = 0; info < 2; ++info)
        for (int minimap = 0; minimap < 2; ++minimap)
          for (int facing = 0; facing < 3; ++facing)
            for (int warning = 0; warning < 2; ++warning)
              for (int keys : {0, 1, 12})
                for (const char* message : kMessages)
                  for (int paused = 0; paused < 2; ++paused) {
                    gEngine.settings.weaponsEnabled = mode.weaponsEnabled;
                    gEngine.settings.weaponsShown = mode.weaponsEnabled;
                    gEngine.stats.weapon = mode.weapon;
                    gEngine.settings.infoHud = info;
                    gEngine.settings.minimapShown = minimap;
                    SetTile(3, 2, facing == 0 ? 0 : facing == 1 ? kTileClosedDoor : kTilePortal);
                    gEngine.transition.cannotLoadTimer = warning * 100;
                    gEngine.stats.keys = keys;
                    gEngine.input.paused = paused;
                    gEngine.message.messageTimer = 0;
                    if (message != nullptr) ShowMessage(message, 10, 0x00FF00);

                    gDrawLog.count = 0;
                    gDrawLog.enabled = 1;
                    DrawOverlays();
                    DrawStatusHud();
                    DrawPauseMenu();
                    gDrawLog.enabled = 0;
                    ++frames;

                    const std::string fault = CheckFrame();
                    ASSERT_EQ(fault, "")
                        << "lighting " << lighting << ", weapon " << mode.weapon << ", info "
                        << info << ", minimap " << minimap << ", facing " << facing
                        << ", warning " << warning << ", keys " << keys << ", message "
                        << (message ? std::to_string(std::string(message).size()) + " bytes" : "none")
                        << ", paused " << paused;
                  }
  }
  EXPECT_EQ(frames, 3 * 4 * 2 * 2 * 3 * 2 * 3 * 5 * 2);
}

}  // namespace
