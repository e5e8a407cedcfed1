// Letterbox, skip hint, subtitles and the scene fade.
#pragma once
#include <cstdint>
#include "world/level_records.h"

// A subtitle shows at most three lines of at most 38 bytes each (38 glyphs
// of 8 pixels fit the band's width); a byte 10 ends a line early.
constexpr int32_t kSubtitleLines = 3;
constexpr int32_t kSubtitleLineBytes = 38;

// Lays out the subtitle line that starts at text[*pos]: copies its bytes into
// line (40 bytes, NUL-terminated; may be null), returns how many it holds and
// moves *pos past the line and the line break that ended it.
int32_t LayOutSubtitleLine(const char* text, int32_t* pos, char* line);
// 1 when the subtitle's lines show the whole text, 0 when some of it lies
// beyond the third line and is never drawn.
int32_t SubtitleShownWhole(const char* text);

void DrawSceneOverlay();
void ApplySceneFade();
// The editor's preview of a scene: the scene's only text, shown as its
// subtitle (an empty text shows none), and the fade level 0..16.
void ShowSubtitleAlone(const SceneText& text);
void SetSceneFade(int32_t level);
