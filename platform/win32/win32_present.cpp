// The frame into the window at four times its size. StretchDIBits does the
// stretch itself when asked to, but under Wine that generic stretch costs
// most of a core's quarter at 60 frames a second; a whole-number stretch by
// hand (each pixel four times across, each row four times down) and a copy
// of the same size cost a fraction of it and give the same pixels. Rows that
// did not change since the last frame are not sent again, and a frame that
// did not change at all is not sent, until the window is exposed.
#include <windows.h>

#include <cstring>

#include "app/screen_geometry.h"
#include "platform/platform.h"
#include "platform/win32/win32_present.h"

namespace {
constexpr int kScale = kClientWidth / kScreenWidth;
static_assert(kScale * kScreenWidth == kClientWidth && kScale * kScreenHeight == kClientHeight);

struct Presenter {
  uint32_t shown[kScreenPixels];                    // the frame in the window
  uint32_t stretched[kClientWidth * kClientHeight];  // that frame at the window's size
  bool valid = false;                               // shown is what the window shows
};
Presenter gPresenter;

void StretchRow(const uint32_t* source, uint32_t* target) {
  for (int x = 0; x < kScreenWidth; ++x) {
    const uint32_t v = source[x];
    for (int k = 0; k < kScale; ++k) target[kScale * x + k] = v;
  }
  for (int k = 1; k < kScale; ++k) std::memcpy(target + k * kClientWidth, target, kClientWidth * 4);
}
}  // namespace

void Win32PresenterInvalidate() { gPresenter.valid = false; }

void PlatformPresentFrame(PlatformHandle dc, const uint32_t* pixels, const FrameBitmapInfo* info) {
  Presenter& p = gPresenter;
  // The band of rows that changed.
  int first = 0, last = kScreenHeight - 1;
  if (p.valid) {
    auto same = [&](int y) {
      return std::memcmp(pixels + y * kScreenWidth, p.shown + y * kScreenWidth, kScreenWidth * 4) == 0;
    };
    while (first < kScreenHeight && same(first)) ++first;
    if (first == kScreenHeight) return;
    while (same(last)) --last;
  }
  for (int y = first; y <= last; ++y) {
    std::memcpy(p.shown + y * kScreenWidth, pixels + y * kScreenWidth, kScreenWidth * 4);
    StretchRow(pixels + y * kScreenWidth, p.stretched + y * kScale * kClientWidth);
  }
  const int rows = (last - first + 1) * kScale;
  FrameBitmapInfo band = *info;  // the engine's header, at the window's width and the band's height
  band.biWidth = kClientWidth;
  band.biHeight = -rows;         // top-down, like the engine's frame
  band.biSizeImage = 0;
  StretchDIBits(static_cast<HDC>(dc), 0, first * kScale, kClientWidth, rows, 0, 0, kClientWidth, rows,
                p.stretched + first * kScale * kClientWidth, reinterpret_cast<const BITMAPINFO*>(&band),
                DIB_RGB_COLORS, SRCCOPY);
  p.valid = true;
}
