// The 2D layers over the rendered world: information HUD, prompts, the
// cannot-load warning, minimap, the one transient message and the pause menu.
#include "hud/overlays.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/screen_geometry.h"
#include "app/text1251.h"
#include "game/entities.h"
#include "game/entity_kinds.h"
#include "game/player.h"
#include "hud/draw.h"
#include "hud/help_keys.h"
#include "hud/hud_layout.h"
#include "platform/platform.h"
#include "scene/scene_presentation.h"
#include "world/map_grid.h"

namespace {

// Kept so a later layer can be slotted in after the message box.
void DrawOverlayExtras() {}

// Modern rules: the living enemies the player can see (or that hunt the
// player) as red marks on the minimap.
void DrawMinimapEnemies() {
  const EngineState& e = gEngine;
  const int32_t n = EntityCount();
  for (int32_t i = 0; i < n; ++i) {
    const EntityRecord& rec = e.entities.records[i];
    if (rec.texture == 0 || e.entityState.kind[i] != kKindEnemy || e.entityState.state[i] >= 3) continue;
    if (e.entityState.state[i] != 1 && !HasLineOfSight(e.player.x, e.player.y, rec.x, rec.y)) continue;
    FillRect(251 + (rec.x >> 5), 11 + (rec.y >> 5), 2, 2, 0xFF2020);
  }
}

}  // namespace

const char kTitleLine[] = "MUROK ENGINE 3D (RAYCAST)";

void DrawOverlays() {
  if (gEngine.scene.playing != 0) {
    DrawSceneOverlay();
    return;
  }

  if (gEngine.settings.infoHud == 1) {
    DrawText(8, HudTitleY(), kTitleLine, 0xFFFF00);
    // The minimap panel would cover the readout at y 8; it moves just below the panel then.
    const int32_t fpsY = gEngine.settings.minimapShown != 0 ? 78 : 8;
    DrawText(250, fpsY, "FPS: ", 0x00FFFF);
    DrawNumber(282, fpsY, static_cast<uint32_t>(gEngine.shell.fps), 0x00FFFF);
    FillRect(0, 215, kScreenWidth, 25, 0x101010);
    DrawText(10, 218, HelpMoveLine(), 0xFFFFFF);
    DrawText(10, 228, HelpActionLine(), 0x00FF00);
  }

  DrawFacingPrompt(ModernRules() != 0);

  if (gEngine.transition.cannotLoadTimer != 0) {
    DrawText(44, HudCannotLoadY(), "Cannot load destination level", 0xFF0000);
  }

  DrawMinimap();
  DrawMessage();
  DrawOverlayExtras();
}

void DrawFacingPrompt(bool onDarkBox) {
  const int facing = QueryFacingCell();
  if (facing != 1 && facing != 2) return;
  const int32_t x = facing == 1 ? 116 : 110;
  const char* text = UsePromptText(facing);
  const uint32_t colour = facing == 1 ? 0xFFFF00u : 0x00FFFFu;
  if (onDarkBox) {
    int32_t n = 0;
    while (text[n] != 0) ++n;
    FillRect(x - 6, 137, 8 * n + 12, 14, 0x101010);
    DrawRectOutline(x - 6, 137, 8 * n + 12, 14, colour);
  }
  DrawText(x, 140, text, colour);
}

void DrawMinimap() {
  if (gEngine.settings.minimapShown == 0) return;
  const bool modern = ModernRules() != 0;
  FillRect(250, 10, 66, 66, 0x101010);
  DrawRectOutline(250, 10, 66, 66, 0xFFD000);

  for (int32_t cy = 0; cy < 32; ++cy) {
    for (int32_t cx = 0; cx < 32; ++cx) {
      const int t = TileAt(cx, cy);
      if (t == kTileEmpty) continue;
      uint32_t colour = t == kTileClosedDoor ? 0xE0A000u
                        : t == kTileOpenDoor ? 0x00FF00u
                                             : 0x808080u;
      if (modern && t == kTilePortal) colour = 0x00FFFFu;
      FillRect(251 + 2 * cx, 11 + 2 * cy, 2, 2, colour);
    }
  }
  if (modern) DrawMinimapEnemies();

  // Two pixels per 64-unit cell: one pixel per 32 units.
  const int32_t px = 251 + (gEngine.player.x >> 5);
  const int32_t py = 11 + (gEngine.player.y >> 5);
  FillRect(px, py, 2, 2, 0xFFFF00);

  const int32_t a = ReduceAngle(gEngine.player.angle);
  const int32_t cosA = gEngine.tables.CosTable[a], sinA = gEngine.tables.SinTable[a];
  if (!modern) {
    PutPixel(px + ((cosA * 6) >> 16), py + ((sinA * 6) >> 16), 0xFF0000);
    return;
  }
  // The heading as a short line from the player's mark.
  for (int32_t r = 2; r <= 7; ++r) PutPixel(px + 1 + ((cosA * r) >> 16), py + 1 + ((sinA * r) >> 16), 0xFF0000);
}

void ShowMessage(const char* text, int32_t frames, uint32_t colour) {
  MessageState& m = gEngine.message;
  if (text != nullptr) {
    int i = 0;
    for (; i < 63; ++i) {
      m.messageText[i] = text[i];
      if (text[i] == 0) break;
    }
    if (i == 63) m.messageText[63] = 0;
  }
  m.messageTimer = frames;
  m.messageColour = colour;
}

void DrawMessage() {
  MessageState& m = gEngine.message;
  if (m.messageTimer <= 0) return;
  m.messageTimer -= 1;

  int32_t n = 0;
  while (n < 63 && m.messageText[n] != 0) ++n;
  if (n == 0) return;

  const int32_t w = 8 * n;
  const HudBoxPlace box = HudMessageBoxPlace(w);
  FillRect(box.x, box.y, w + 12, 14, 0x101010);
  DrawRectOutline(box.x, box.y, w + 12, 14, m.messageColour);
  DrawText(box.x + 6, box.y + 3, m.messageText, m.messageColour);
}

void DrawPauseMenu() {
  if (gEngine.input.paused == 0) return;
  FillRect(kPausePanelX, kPausePanelY, kPausePanelWidth, kPausePanelHeight, 0x141416);
  DrawRectOutline(kPausePanelX, kPausePanelY, kPausePanelWidth, kPausePanelHeight, 0x00FFFF);
  DrawRectOutline(kPausePanelX + 2, kPausePanelY + 2, kPausePanelWidth - 4, kPausePanelHeight - 4,
                  0xFFFFFF);
  DrawText(112, 72, "== ПАУЗА =="_w1251, 0xFFFF00);
  DrawText(64, 88, PauseMenuItemText(1, "ПРОДОЛЖИТЬ"_w1251), 0x00FF00);
  DrawText(64, 102, PauseMenuItemText(2, "ОРУЖИЕ: ВКЛ/ВЫКЛ"_w1251), 0xFFFFFF);
  DrawText(64, 116, PauseMenuItemText(3, "ИНТЕРФЕЙС: ЧИСТЫЙ/ИНФО"_w1251), 0x00FFFF);
  DrawText(64, 130, PauseMenuItemText(4, "ПЕРЕЗАПУСК УРОВНЯ"_w1251), 0xFFFF00);
  // The classic item names Windows on every platform; the modern one names none.
  DrawText(64, 146, PauseMenuItemText(5, ModernRules() ? "ВЫХОД"_w1251 : "ВЫХОД В WINDOWS"_w1251), 0xFF4444);
  // A pad's A chooses the marked item; there is no mark without a pad.
  static constexpr int32_t kItemY[] = {88, 102, 116, 130, 146};
  const int choice = PlatformPadMenuChoice();
  if (choice >= 1 && choice <= 5) DrawText(54, kItemY[choice - 1], ">", 0xFFFFFF);
}
