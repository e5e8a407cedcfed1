// Where the 320 by 240 frame goes in a window of any size, and the nearest-
// neighbour stretch that puts it there. Plain functions with no SDL in them,
// so the tests can check every size.
#pragma once
#include <cstdint>
#include <vector>

#include "app/screen_geometry.h"

struct PresentRect {
  int x = 0, y = 0, w = 0, h = 0;
};

constexpr int kPresentFrameWidth = kScreenWidth;
constexpr int kPresentFrameHeight = kScreenHeight;

// The picture in an output of outW by outH pixels: the largest whole multiple
// of 320 by 240 that fits, centred; when not even one fits, the largest exact
// 4:3 rectangle (4k by 3k). Empty when the output is empty.
PresentRect FitPicture(int outW, int outH);

// The scale (1 to maxScale) of a client area of 320 by 240 times the scale
// that, with a frame of frameW by frameH around it, fits into availW by
// availH. At least 1, so a window always opens.
int FitWindowScale(int availW, int availH, int frameW, int frameH, int maxScale);

// Copies the frame into `dst` (pitch in pixels) at `r`, nearest neighbour.
// Rows that repeat a source row are copied from the row above.
class NearestStretch {
 public:
  void Draw(const uint32_t* frame, uint32_t* dst, int dstPitch, const PresentRect& r);

 private:
  std::vector<int> columnSource_;  // source column of each destination column
  int mappedWidth_ = -1;
};

// Paints everything of a w by h output outside `r` black.
void FillBars(uint32_t* dst, int dstPitch, int w, int h, const PresentRect& r);
