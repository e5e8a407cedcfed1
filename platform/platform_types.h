// The types the platform layer's calls take: handles and the frame's bitmap header.
#pragma once
#include <cstdint>

using PlatformHandle = void*;   // window, device context, module, file, mapping, process
constexpr PlatformHandle kNoHandle = nullptr;

// The top-down 32-bit DIB header of the frame (BITMAPINFOHEADER plus one colour entry).
struct FrameBitmapInfo {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
  uint32_t colours[1];
};
static_assert(sizeof(FrameBitmapInfo) == 44);
