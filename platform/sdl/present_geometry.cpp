/*
 * Places the fixed-size frame in an output of arbitrary size and copies it there. FitPicture
 * yields the rectangle that Draw fills and FillBars leaves alone, so both need the same one for
 * the output to be covered. Draw keeps its column table between calls and rebuilds it when the
 * width changes.
 */
#include "platform/sdl/present_geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

PresentRect FitPicture(int outW, int outH) {
  PresentRect r;
  if (outW <= 0 || outH <= 0) return r;
  int scale = std::min(outW / kPresentFrameWidth, outH / kPresentFrameHeight);
  if (scale >= 1) {
    r.w = kPresentFrameWidth * scale;
    r.h = kPresentFrameHeight * scale;
  } else {
    // An output of 300 by 200 takes the smaller of 300 / 4 = 75 and 200 / 3 = 66, giving 264 by
    // 198 placed at 18, 1.
    int k = std::min(outW / 4, outH / 3);
    if (k == 0) return r;
    r.w = 4 * k;
    r.h = 3 * k;
  }
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

int FitWindowScale(int availW, int availH, int frameW, int frameH, int maxScale) {
  for (int scale = maxScale; scale > 1; --scale)
    if (kPresentFrameWidth * scale + frameW <= availW && kPresentFrameHeight * scale + frameH <= availH)
      return scale;
  return 1;
}

void NearestStretch::Draw(const uint32_t* frame, uint32_t* dst, int dstPitch, const PresentRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  // The table depends on the width alone, so a picture that moves or changes height reuses it.
  if (mappedWidth_ != r.w) {
    columnSource_.resize(static_cast<size_t>(r.w));
    for (int x = 0; x < r.w; ++x) columnSource_[static_cast<size_t>(x)] = x * kPresentFrameWidth / r.w;
    mappedWidth_ = r.w;
  }
  const int* map = columnSource_.data();
  int previousSource = -1;
  uint32_t* previousRow = nullptr;
  for (int y = 0; y < r.h; ++y) {
    int sourceRow = y * kPresentFrameHeight / r.h;
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(r.y + y) * dstPitch + r.x;
    // The source row never decreases as y grows, so equal rows are adjacent and the row above
    // already holds the finished pixels.
    if (sourceRow == previousSource) {
      std::memcpy(row, previousRow, static_cast<size_t>(r.w) * 4);
    } else {
      const uint32_t* src = frame + sourceRow * kPresentFrameWidth;
      if (r.w % kPresentFrameWidth == 0) {
        // Whole multiples: each source pixel repeated, no lookup.
        int repeat = r.w / kPresentFrameWidth;
        uint32_t* out = row;
        for (int x = 0; x < kPresentFrameWidth; ++x) {
          uint32_t p = src[x];
          for (int k = 0; k < repeat; ++k) *out++ = p;
        }
      } else {
        for (int x = 0; x < r.w; ++x) row[x] = src[map[x]];
      }
    }
    previousSource = sourceRow;
    previousRow = row;
  }
}

void FillBars(uint32_t* dst, int dstPitch, int w, int h, const PresentRect& r) {
  for (int y = 0; y < h; ++y) {
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
    if (y < r.y || y >= r.y + r.h) {
      std::fill(row, row + w, 0u);
    } else {
      std::fill(row, row + r.x, 0u);
      std::fill(row + r.x + r.w, row + w, 0u);
    }
  }
}
