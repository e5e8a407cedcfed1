// Where the HUD texts go when layers share the screen: the information HUD,
// the status HUD, the message box and the minimap each have their own place,
// and a text that would land on another layer's text or panel moves to the
// nearest free place. A frame in which nothing meets keeps every position.
#pragma once
#include <cstdint>

// The status HUD's action block (crosshair, weapon, health, ammunition, keys,
// score, weapon box) is drawn.
bool HudShowsActionBlock();

// Rows the weapon view and the weapon box are lifted by, so that they sit
// above the information HUD's help bar instead of over its lines.
int32_t HudWeaponLift();

// Row of the information HUD's title line: below the status HUD's health and
// score lines while those are drawn.
int32_t HudTitleY();

// Row of the "Cannot load destination level" warning: above the prompts
// while the lifted weapon view would cover its usual row.
int32_t HudCannotLoadY();

// Left column of the keys label and of its number ("KEY:" and n digits),
// left of the minimap panel and the FPS readout at x 250.
int32_t HudKeysLabelX(uint32_t keys);
int32_t HudKeysNumberX(uint32_t keys);

// The message box of a text `textWidth` pixels wide: its top-left corner.
// The box is 14 rows high and textWidth + 12 columns wide; the text starts
// 6 columns and 3 rows inside.
struct HudBoxPlace {
  int32_t x, y;
};
HudBoxPlace HudMessageBoxPlace(int32_t textWidth);

// The pause menu's panel, wide enough for its longest item.
constexpr int32_t kPausePanelX = 38;
constexpr int32_t kPausePanelY = 64;
constexpr int32_t kPausePanelWidth = 244;
constexpr int32_t kPausePanelHeight = 112;
