// Drawing primitives over the frame buffer, clipped to the screen, and the
// 8 by 8 Windows-1251 bitmap font.
#pragma once
#include <cstdint>

extern const uint8_t Font8x8[2048];
// Whether the font draws the code point as itself; the ones it does not draw
// show the question mark's glyph.
bool FontDrawsCode(uint8_t code);

void PutPixel(int32_t x, int32_t y, uint32_t colour);
void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void DrawRectOutline(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void DrawGlyph(int32_t x, int32_t y, int32_t code, uint32_t colour);
void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour);
void DrawNumber(int32_t x, int32_t y, uint32_t value, uint32_t colour);
// Darkens the whole frame: each channel becomes channel * sixteenths / 16
// (rounded down), 0 to 16; 0 is black.
void ScaleFrameBrightness(uint32_t sixteenths);

// Test hook: while `enabled` is non-zero, every glyph that lights pixels and
// every filled rectangle and outline is logged in drawing order, so the layout
// tests can tell which texts and boxes cover which. The game never enables it.
enum DrawLogKind : int32_t { kDrawLogGlyph = 0, kDrawLogFill = 1, kDrawLogOutline = 2 };
struct DrawLogEntry {
  int32_t kind, x, y, width, height;
};
struct DrawLog {
  int32_t enabled = 0;
  int32_t count = 0;  // entries past the capacity are dropped but still counted
  DrawLogEntry entries[4096] = {};
};
extern DrawLog gDrawLog;
