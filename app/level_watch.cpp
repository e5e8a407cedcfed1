// Hot reload for the editor's test game.
#include "app/level_watch.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/level_start.h"
#include "game/player.h"
#include "hud/overlays.h"
#include "platform/platform.h"
#include "scene/scene_player.h"
#include "world/level_loader.h"
#include "world/level_records.h"
#include "world/tile_codes.h"

namespace {
constexpr char kWatchWord[] = "--watch-level";
constexpr int32_t kReloadMessageFrames = 180;
constexpr uint32_t kReloadedColour = 0x80FF80;
constexpr uint32_t kRejectedColour = 0xFF6060;
// "УРОВЕНЬ ОБНОВЛЕН" and "НЕ ЗАГРУЖЕН: " in Windows-1251.
constexpr char kReloadedText[] = "\xD3\xD0\xCE\xC2\xC5\xCD\xDC \xCE\xC1\xCD\xCE\xC2\xCB\xC5\xCD";
constexpr char kRejectedText[] = "\xCD\xC5 \xC7\xC0\xC3\xD0\xD3\xC6\xC5\xCD: ";
constexpr int kMessageColumns = 38;  // what fits across the frame inside its box

int SamePath(const char* a, const char* b) {
  for (int i = 0;; ++i) {
    if (a[i] != b[i]) return 0;
    if (a[i] == '\0') return 1;
  }
}

void ShowRejected(const char* reason) {
  char text[kMessageColumns + 1];
  int n = 0;
  for (const char* p = kRejectedText; *p; ++p) text[n++] = *p;
  for (const char* p = reason; *p && n < kMessageColumns; ++p) text[n++] = *p;
  text[n] = '\0';
  ShowMessage(text, kReloadMessageFrames, kRejectedColour);
}

// The standable cell of the staged grid nearest to (cx, cy); (cx, cy) itself when it is.
void NearestStandableCell(int32_t& cx, int32_t& cy) {
  const uint8_t* map = gEngine.staging.map;
  int32_t bestX = -1, bestY = -1, best = 0;
  for (int32_t y = 0; y < kMapSide; ++y) {
    for (int32_t x = 0; x < kMapSide; ++x) {
      if (!IsStandableTile(map[CellIndex(x, y)])) continue;
      const int32_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (bestX < 0 || d < best) {
        bestX = x;
        bestY = y;
        best = d;
      }
    }
  }
  cx = bestX;  // a valid level has its start cell, so some cell stands
  cy = bestY;
}

}  // namespace

void StartLevelWatch() {
  LevelWatchState& w = gEngine.levelWatch;
  if (!ContainsNoCase(PlatformCommandLine(), kWatchWord)) return;
  const char* name = gEngine.LaunchLevelPath[0] ? gEngine.LaunchLevelPath : kDefaultLevelPath;
  if (!ResolveLevelPath(name, w.path)) return;
  w.watch = PlatformWatchFile(w.path);
}

void ReloadWatchedLevel() {
  EngineState& e = gEngine;
  LevelWatchState& w = e.levelWatch;
  if (w.watch == nullptr) return;
  if (PlatformWatchedFileChanged(w.watch)) w.pending = 1;
  if (w.pending == 0 || e.transition.phase != 0) return;  // a level fade finishes first
  w.pending = 0;
  if (!SamePath(e.world.levelPath, w.path)) return;  // the player is on another level now

  LevelLoadReport report;
  if (!LoadLevelReported(w.path, -1, -1, 0, &report, 0)) {
    ShowRejected(report.reason);
    return;
  }
  const PlayerState before = e.player;
  int32_t cx = CellOf(before.x), cy = CellOf(before.y);
  const int32_t oldCx = cx, oldCy = cy;
  NearestStandableCell(cx, cy);
  const uint32_t angle = static_cast<uint32_t>(ReduceAngle(before.angle));
  if (!LoadLevelReported(w.path, cx, cy, angle, &report, 1)) {
    ShowRejected(report.reason);  // the file changed again between the two reads
    return;
  }
  if (cx == oldCx && cy == oldCy) KeepPlayerPosition(before.x, before.y);
  CancelSceneAutostart();  // a reload is not an arrival
  ShowMessage(kReloadedText, kReloadMessageFrames, kReloadedColour);
}
