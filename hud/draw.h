// Drawing primitives over the frame buffer, clipped to the screen, and the
// 8 by 8 Windows-1251 bitmap font.
#pragma once
#include <cstdint>

extern const uint8_t Font8x8[2048];

void PutPixel(int32_t x, int32_t y, uint32_t colour);
void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void DrawRectOutline(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void DrawGlyph(int32_t x, int32_t y, int32_t code, uint32_t colour);
void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour);
void DrawNumber(int32_t x, int32_t y, uint32_t value, uint32_t colour);
// Darkens the whole frame: each channel becomes channel * sixteenths / 16
// (rounded down), 0 to 16; 0 is black.
void ScaleFrameBrightness(uint32_t sixteenths);
