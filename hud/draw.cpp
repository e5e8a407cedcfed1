// Drawing primitives over the frame buffer. Every primitive clips to the
// 320 by 240 screen, so callers may pass coordinates partly or wholly off it.
#include "hud/draw.h"

#include "app/engine_state.h"

// Draws pixels, boxes and text straight into the shared frame buffer, stored row by row with
// colours as 0xRRGGBB. Text breaks down into glyphs, and glyphs and outlines into PutPixel, which
// clips each pixel; FillRect clips its edges once and writes whole rows. Later calls paint over
// earlier ones, so callers decide the layering by their order.
DrawLog gDrawLog;

namespace {

void LogDraw(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (gDrawLog.count < static_cast<int32_t>(sizeof gDrawLog.entries / sizeof gDrawLog.entries[0]))
    gDrawLog.entries[gDrawLog.count] = DrawLogEntry{kind, x, y, width, height};
  // The count may pass the capacity, so a reader must bound its index by the array size.
  ++gDrawLog.count;
}

bool GlyphIsBlank(const uint8_t* glyph) {
  for (int32_t row = 0; row < 8; ++row)
    if (glyph[row] != 0) return false;
  return true;
}

}  // namespace

void PutPixel(int32_t x, int32_t y, uint32_t colour) {
  // Both axes need the test: x -1 on row 5 would otherwise land on the last pixel of row 4.
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  gEngine.frame.pixels[y * kScreenWidth + x] = colour;
}

void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (width <= 0 || height <= 0) return;
  // Logs the size as requested, before clipping.
  if (gDrawLog.enabled != 0) LogDraw(kDrawLogFill, x, y, width, height);
  // Clamp in 64 bits: x + width may exceed the int range for far-off rectangles.
  int64_t left = x, top = y;
  int64_t right = static_cast<int64_t>(x) + width;   // exclusive
  int64_t bottom = static_cast<int64_t>(y) + height;  // exclusive
  // With x -10 and width 30, columns 0 to 19 are filled. A rectangle wholly outside leaves an
  // empty range.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > kScreenWidth) right = kScreenWidth;
  if (bottom > kScreenHeight) bottom = kScreenHeight;
  for (int64_t r = top; r < bottom; ++r) {
    uint32_t* row = &gEngine.frame.pixels[r * kScreenWidth];
    for (int64_t c = left; c < right; ++c) row[c] = colour;
  }
}

void DrawRectOutline(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (gDrawLog.enabled != 0) LogDraw(kDrawLogOutline, x, y, width, height);
  // Inclusive edges: x 250 with width 66 ends at column 315.
  const int32_t right = x + width - 1;
  const int32_t bottom = y + height - 1;
  for (int32_t c = x; c <= right; ++c) {
    PutPixel(c, y, colour);
    PutPixel(c, bottom, colour);
  }
  for (int32_t r = y; r <= bottom; ++r) {
    PutPixel(x, r, colour);
    PutPixel(right, r, colour);
  }
}

void DrawGlyph(int32_t x, int32_t y, int32_t code, uint32_t colour) {
  // Eight bytes per glyph, one per row; the mask keeps the index inside the 2048-byte table.
  const uint8_t* glyph = &Font8x8[(code & 0xFF) * 8];
  if (gDrawLog.enabled != 0 && !GlyphIsBlank(glyph)) LogDraw(kDrawLogGlyph, x, y, 8, 8);
  for (int32_t row = 0; row < 8; ++row) {
    const uint8_t bits = glyph[row];
    if (bits == 0) continue;
    for (int32_t column = 0; column < 8; ++column) {
      // The highest bit is the leftmost column.
      if ((bits & (0x80 >> column)) == 0) continue;
      // Shadow first, so later glyph pixels always land on top of it.
      PutPixel(x + column + 1, y + row + 1, 0x000000);
      PutPixel(x + column, y + row, colour);
    }
  }
}

void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) {
  // Unsigned bytes give the Cyrillic letters of Windows-1251 codes above 127 instead of negative
  // ones.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    DrawGlyph(x, y, *p, colour);
    x += 8;
  }
}

void DrawNumber(int32_t x, int32_t y, uint32_t value, uint32_t colour) {
  // Room for the ten digits of 4294967295 and the terminating zero.
  char digits[11];
  char text[11];
  int n = 0;
  // Runs at least once, so 0 prints as one digit. Digits come out last first: 305 is stored as 5,
  // 0, 3 and then reversed.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = 0;
  DrawText(x, y, text, colour);
}

void ScaleFrameBrightness(uint32_t sixteenths) {
  for (uint32_t& p : gEngine.frame.pixels) {
    // At 12 sixteenths a channel of 200 becomes 150. Above 16 a bright channel would spill into
    // its neighbour.
    const uint32_t b = ((p & 0xFF) * sixteenths) >> 4;
    const uint32_t g = (((p >> 8) & 0xFF) * sixteenths) >> 4;
    const uint32_t r = (((p >> 16) & 0xFF) * sixteenths) >> 4;
    p = (r << 16) | (g << 8) | b;
  }
}
