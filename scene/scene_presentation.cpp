// The film look of a running scene: letterbox bars, the skip hint, subtitles
// on a darkened band, and the fade toward black.
#include "scene/scene_presentation.h"

#include "app/engine_state.h"
#include "app/screen_geometry.h"
#include "hud/draw.h"

int32_t LayOutSubtitleLine(const char* text, int32_t* pos, char* line) {
  int32_t n = 0;
  while (n < kSubtitleLineBytes) {
    const char c = text[*pos];
    // The NUL is not stepped over, so callers can test text[*pos] for the end.
    if (c == 0) break;
    ++*pos;
    if (c == 10) break;
    if (line) line[n] = c;
    ++n;
  }
  if (line) line[n] = 0;
  return n;
}

// Uses the same layout as DrawSceneOverlay, so both break the lines alike.
int32_t SubtitleShownWhole(const char* text) {
  int32_t pos = 0;
  for (int32_t i = 0; i < kSubtitleLines; ++i) {
    LayOutSubtitleLine(text, &pos, nullptr);
    if (text[pos] == 0) return 1;
  }
  return 0;
}

void DrawSceneOverlay() {
  FillRect(0, 0, kScreenWidth, 52, 0x000000);
  FillRect(0, kScreenHeight - 52, kScreenWidth, 52, 0x000000);
  DrawText(232, 10, "[Tab] Skip", 0x808080);

  const SceneState& s = gEngine.scene;
  // As unsigned, the -1 of no subtitle is also out of range.
  if (static_cast<uint32_t>(s.subtitle) >= static_cast<uint32_t>(s.textCount)) return;

  uint32_t* band = &gEngine.frame.pixels[158 * kScreenWidth];
  // Halves each colour channel. The mask drops each low bit, which the shift would otherwise carry
  // into the next channel: 0x010000 would become 0x008000.
  for (int32_t i = 0; i < 30 * kScreenWidth; ++i) band[i] = (band[i] & 0xFEFEFE) >> 1;

  const char* text = gEngine.sceneTables.texts[s.subtitle].bytes;
  char* line = gEngine.subtitleLine;
  int32_t pos = 0;
  for (int32_t i = 0; i < kSubtitleLines; ++i) {
    const int32_t n = LayOutSubtitleLine(text, &pos, line);
    // Glyphs are 8 pixels wide, so half a line is 4 * n; a full 38 bytes start at x = 8.
    DrawText(160 - 4 * n, 160 + 10 * i, line, 0xFFFFFF);
    if (text[pos] == 0) break;
  }
}

void ApplySceneFade() {
  // Tested on fadeLevel itself, so no value can make 16 - fadeLevel overflow.
  const int32_t level = gEngine.scene.fadeLevel;
  if (level < 1 || level > 16) return;
  ScaleFrameBrightness(static_cast<uint32_t>(16 - level));
}

void ShowSubtitleAlone(const SceneText& text) {
  SceneState& s = gEngine.scene;
  s.subtitle = -1;
  if (text.bytes[0] == 0) return;
  // Overwrites the level's first text; textCount must be 1 for DrawSceneOverlay to accept index 0.
  gEngine.sceneTables.texts[0] = text;
  s.textCount = 1;
  s.subtitle = 0;
}

// A fade still running in TickScene overwrites this level.
void SetSceneFade(int32_t level) { gEngine.scene.fadeLevel = level; }
