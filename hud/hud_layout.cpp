// Positions of the HUD texts that depend on which other layers are drawn.
#include "hud/hud_layout.h"

#include "app/engine_state.h"

namespace {

constexpr int32_t kRightPanelsX = 250;  // minimap panel and FPS readout
constexpr int32_t kMessageRow = 16;
constexpr int32_t kMessageRowBelowMinimap = 88;  // under the panel and the moved FPS readout

int32_t DigitCount(uint32_t value) {
  int32_t n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

}  // namespace

bool HudShowsActionBlock() {
  const GameSettings& g = gEngine.settings;
  return g.weaponsEnabled != 0 && g.weaponsShown != 0 && gEngine.stats.weapon != -1;
}

int32_t HudWeaponLift() {
  // The knife's handle reaches 28 rows below the help bar's top at rest.
  return gEngine.settings.infoHud == 1 && HudShowsActionBlock() ? 28 : 0;
}

int32_t HudTitleY() { return HudShowsActionBlock() ? 32 : 8; }

int32_t HudCannotLoadY() { return HudWeaponLift() != 0 ? 126 : 164; }

int32_t HudKeysNumberX(uint32_t keys) {
  const GameSettings& g = gEngine.settings;
  const bool rightPanel = g.minimapShown != 0 || g.infoHud == 1;
  const int32_t fitting = kRightPanelsX - 8 * DigitCount(keys);
  return rightPanel && fitting < 238 ? fitting : 238;
}

int32_t HudKeysLabelX(uint32_t keys) { return HudKeysNumberX(keys) - 34; }

HudBoxPlace HudMessageBoxPlace(int32_t textWidth) {
  const int32_t boxWidth = textWidth + 12;
  const int32_t centred = ((kScreenWidth - textWidth) >> 1) - 6;

  // Free columns on the message row: right of the score line, left of the minimap.
  int32_t left = 0;
  int32_t right = kScreenWidth;
  if (HudShowsActionBlock() && gEngine.settings.infoHud != 0)
    left = 58 + 8 * DigitCount(static_cast<uint32_t>(gEngine.stats.score));
  if (gEngine.settings.minimapShown != 0) right = kRightPanelsX;

  // Only those two layers count: a long message with neither is clipped at the
  // screen's edges as it always was.
  const bool meetsScore = left > 0 && centred < left;
  const bool meetsMinimap = right < kScreenWidth && centred + boxWidth > right;
  if (!meetsScore && !meetsMinimap) return {centred, kMessageRow};
  if (boxWidth <= right - left) {
    const int32_t x = centred < left ? left : right - boxWidth;
    return {x, kMessageRow};
  }
  return {centred, kMessageRowBelowMinimap};
}
