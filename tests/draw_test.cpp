#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/engine_state.h"
#include "hud/draw.h"

namespace {

constexpr uint32_t kBack = 0x123456;
constexpr uint32_t kInk = 0xABCDEF;

uint32_t& Px(int x, int y) { return gEngine.frame.pixels[y * 320 + x]; }

void ClearFrame() {
  for (uint32_t& p : gEngine.frame.pixels) p = kBack;
}

int CountColour(uint32_t colour) {
  int n = 0;
  for (uint32_t p : gEngine.frame.pixels) n += p == colour;
  return n;
}

// The bounding box of every pixel of the given colour.
struct Box {
  int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
};
Box BoxOf(uint32_t colour) {
  Box b;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (Px(x, y) == colour) {
        b.x0 = std::min(b.x0, x); b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x); b.y1 = std::max(b.y1, y);
      }
  return b;
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    ClearFrame();
  }
};

TEST_F(DrawTest, PutPixelClipsToTheScreen) {
  const int offScreen[][2] = {{320, 0}, {0, 240}, {-1, 5}, {5, -1}, {-100000, 100000}};
  for (const auto& p : offScreen) PutPixel(p[0], p[1], kInk);
  EXPECT_EQ(CountColour(kInk), 0);

  PutPixel(0, 0, kInk);
  PutPixel(319, 239, kInk);
  EXPECT_EQ(Px(0, 0), kInk);
  EXPECT_EQ(Px(319, 239), kInk);
  EXPECT_EQ(CountColour(kInk), 2);
}

TEST_F(DrawTest, FillRectClampsToTheScreen) {
  struct Case {
    int x, y, w, h;
    int count, x0, y0, x1, y1;
  } cases[] = {
      {-10, -10, 20, 20, 100, 0, 0, 9, 9},
      {310, 230, 50, 50, 100, 310, 230, 319, 239},
      {-5, 100, 400, 1, 320, 0, 100, 319, 100},
      {3, 4, 2, 3, 6, 3, 4, 4, 6},
  };
  for (const Case& c : cases) {
    ClearFrame();
    FillRect(c.x, c.y, c.w, c.h, kInk);
    Box b = BoxOf(kInk);
    EXPECT_EQ(CountColour(kInk), c.count) << c.x << "," << c.y;
    EXPECT_EQ(b.x0, c.x0); EXPECT_EQ(b.y0, c.y0);
    EXPECT_EQ(b.x1, c.x1); EXPECT_EQ(b.y1, c.y1);
  }
}

TEST_F(DrawTest, FillRectWithNoAreaOrOffScreenWritesNothing) {
  const int cases[][4] = {{10, 10, 0, 5},   {10, 10, 5, 0},         {10, 10, -3, 5},
                          {10, 10, 5, -3},  {320, 0, 10, 10},       {-10, 0, 10, 10},
                          {0, 240, 10, 10}, {2147483000, 0, 2000, 5}, {-2147483000, 0, 5, 5}};
  for (const auto& c : cases) FillRect(c[0], c[1], c[2], c[3], kInk);
  EXPECT_EQ(CountColour(kInk), 0);
}

TEST_F(DrawTest, RectOutlineKeepsVisibleEdgesAndLeavesTheInside) {
  DrawRectOutline(250, 10, 66, 66, kInk);
  for (int y = 10; y <= 75; ++y) {
    EXPECT_EQ(Px(250, y), kInk);
    EXPECT_EQ(Px(315, y), kInk);
  }
  for (int x = 250; x <= 315; ++x) {
    EXPECT_EQ(Px(x, 10), kInk);
    EXPECT_EQ(Px(x, 75), kInk);
  }
  EXPECT_EQ(CountColour(kInk), 4 * 65);
  EXPECT_EQ(Px(251, 11), kBack);
  EXPECT_EQ(Px(314, 74), kBack);

  ClearFrame();
  DrawRectOutline(7, 9, 1, 1, kInk);
  EXPECT_EQ(CountColour(kInk), 1);
  EXPECT_EQ(Px(7, 9), kInk);

  // Partly off screen: the left and top edges are gone, right and bottom stay.
  ClearFrame();
  DrawRectOutline(-5, -5, 10, 10, kInk);
  EXPECT_EQ(CountColour(kInk), 9);  // column 4 rows 0..4, row 4 columns 0..4
  EXPECT_EQ(Px(4, 0), kInk);
  EXPECT_EQ(Px(0, 4), kInk);
  EXPECT_EQ(Px(0, 0), kBack);
}

// Expected pixels of the cell of a glyph drawn at (x, y), its columns 0 to 7 and rows
// 0 to 8: lit pixels in the ink, shadow pixels black where no lit pixel lies.
void ExpectGlyphAt(int x, int y, int code) {
  const uint8_t* g = &Font8x8[code * 8];
  auto lit = [&](int c, int r) {
    return c >= 0 && c < 8 && r >= 0 && r < 8 && (g[r] & (0x80 >> c)) != 0;
  };
  for (int r = 0; r <= 8; ++r)
    for (int c = 0; c <= 7; ++c) {
      int sx = x + c, sy = y + r;
      if (sx < 0 || sx >= 320 || sy < 0 || sy >= 240) continue;
      uint32_t want = lit(c, r) ? kInk : lit(c - 1, r - 1) ? 0x000000 : kBack;
      ASSERT_EQ(Px(sx, sy), want) << "glyph " << code << " at " << c << "," << r;
    }
}

TEST_F(DrawTest, GlyphLitPixelsLieOverItsOwnShadow) {
  // Glyphs with diagonals, where a shadow pixel lands on a later lit pixel.
  for (int code : {int{'A'}, int{'N'}, int{'/'}, int{'0'}, 0xC6, 0x02}) {
    ClearFrame();
    DrawGlyph(100, 100, code, kInk);
    ExpectGlyphAt(100, 100, code);
  }
  // Only the low 8 bits of the code are used.
  ClearFrame();
  DrawGlyph(100, 100, 0x100 + 'A', kInk);
  ExpectGlyphAt(100, 100, 'A');
}

TEST_F(DrawTest, GlyphAtTheRightEdgeIsClipped) {
  DrawGlyph(316, 50, 'M', kInk);  // M uses columns 1..5
  ExpectGlyphAt(316, 50, 'M');
  Box b = BoxOf(kInk);
  EXPECT_EQ(b.x0, 317);
  EXPECT_EQ(b.x1, 319);

  ClearFrame();
  DrawGlyph(-3, -2, 'M', kInk);
  ExpectGlyphAt(-3, -2, 'M');
  EXPECT_GT(CountColour(kInk), 0);
}

TEST_F(DrawTest, BlankGlyphsDrawNothing) {
  for (int code : {0x00, 0x20, 0xA0}) DrawGlyph(40, 40, code, kInk);
  EXPECT_EQ(CountColour(kInk), 0);
  EXPECT_EQ(CountColour(0x000000), 0);
}

TEST_F(DrawTest, TextAdvancesEightPixelsWithoutWrapping) {
  DrawText(100, 50, "[E] - Door", kInk);
  const char* s = "[E] - Door";
  for (int i = 0; i < 10; ++i) ExpectGlyphAt(100 + 8 * i, 50, static_cast<unsigned char>(s[i]));
  // The spaces at 124 and 140 leave the background except the previous glyph's shadow column.
  for (int y = 50; y < 58; ++y) EXPECT_EQ(Px(126, y), kBack);

  // A line feed is a glyph like any other; text starting left of the screen shows what is visible.
  ClearFrame();
  DrawText(-12, 0, "AB\nC", kInk);
  ExpectGlyphAt(-12, 0, 'A');
  ExpectGlyphAt(-4, 0, 'B');
  ExpectGlyphAt(4, 0, '\n');
  ExpectGlyphAt(12, 0, 'C');
  for (int y = 8; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Px(x, y) == kInk, false);

  // Text running off the right edge does not wrap to the next row.
  ClearFrame();
  DrawText(300, 20, "WWWWWW", kInk);
  Box b = BoxOf(kInk);
  EXPECT_EQ(b.x0, 301);
  EXPECT_EQ(b.y0, 20);
  EXPECT_EQ(b.y1, 26);
}

TEST_F(DrawTest, NumberIsUnsignedDecimal) {
  struct Case {
    uint32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {1250, "1250"}, {4294967295u, "4294967295"},
               {static_cast<uint32_t>(-1), "4294967295"}, {1000000000, "1000000000"}};
  for (const Case& c : cases) {
    ClearFrame();
    DrawNumber(4, 100, c.value, kInk);
    std::vector<uint32_t> got(gEngine.frame.pixels, gEngine.frame.pixels + kScreenPixels);
    ClearFrame();
    DrawText(4, 100, c.text, kInk);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), gEngine.frame.pixels)) << c.text;
  }
}

}  // namespace
