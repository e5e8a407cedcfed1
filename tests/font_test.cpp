#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "hud/draw.h"

namespace {

std::vector<uint8_t> Glyph(int code) { return {&Font8x8[code * 8], &Font8x8[code * 8 + 8]}; }

bool IsBlank(int code) {
  for (int r = 0; r < 8; ++r)
    if (Font8x8[code * 8 + r] != 0) return false;
  return true;
}

TEST(Font8x8, TellingGlyphs) {
  EXPECT_EQ(Glyph('A'), (std::vector<uint8_t>{0x38, 0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x00}));
  EXPECT_EQ(Glyph('0'), (std::vector<uint8_t>{0x38, 0x44, 0x4C, 0x54, 0x64, 0x44, 0x38, 0x00}));
  EXPECT_EQ(Glyph('?'), (std::vector<uint8_t>{0x38, 0x44, 0x04, 0x18, 0x10, 0x00, 0x10, 0x00}));
  EXPECT_EQ(Glyph(0xA8), (std::vector<uint8_t>{0x28, 0x7C, 0x40, 0x78, 0x40, 0x40, 0x7C, 0x00}));
}

TEST(Font8x8, ColumnsSixAndSevenStayDark) {
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(Font8x8[i] & 0x03, 0) << "glyph " << i / 8 << " row " << i % 8;
}

TEST(Font8x8, RowSevenOnlyForDescendersAndSymbols) {
  // g j p q y , ; _ , the pictographs 0x08 0x0A 0x17, Cyrillic д р у ф ц щ Ц Щ and ў.
  const std::set<int> allowed = {'g', 'j', 'p', 'q', 'y', ',', ';', '_', 0x08, 0x0A, 0x17,
                                 0xA2, 0xD6, 0xD9, 0xE4, 0xF0, 0xF3, 0xF4, 0xF6, 0xF9};
  for (int code = 0; code < 256; ++code)
    if (Font8x8[code * 8 + 7] != 0) {
      EXPECT_TRUE(allowed.count(code)) << "glyph " << code;
    }
  for (int code : {'g', 'j', 'p', 'q', 'y', ',', '_'}) EXPECT_NE(Font8x8[code * 8 + 7], 0) << code;
  // Capitals and digits sit in rows 0 to 6.
  for (int code = '0'; code <= '9'; ++code) EXPECT_EQ(Font8x8[code * 8 + 7], 0) << code;
  for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(Font8x8[code * 8 + 7], 0) << code;
}

TEST(Font8x8, BlanksAndCoverage) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0x00 || code == 0x20 || code == 0xA0;
    EXPECT_EQ(IsBlank(code), blank) << "glyph " << code;
  }
}

TEST(Font8x8, UndrawnCodePointsShowTheQuestionMark) {
  std::set<int> undrawn;
  for (int c = 0x80; c <= 0x9F; ++c) undrawn.insert(c);
  for (int c : {0xA3, 0xA5, 0xA6, 0xA7, 0xA9, 0xAB, 0xAC, 0xAD, 0xAE}) undrawn.insert(c);
  for (int c = 0xB1; c <= 0xB6; ++c) undrawn.insert(c);
  for (int c = 0xBB; c <= 0xBE; ++c) undrawn.insert(c);
  for (int code = 0x80; code <= 0xBF; ++code) {
    if (undrawn.count(code)) {
      EXPECT_EQ(Glyph(code), Glyph('?')) << "glyph " << code;
    } else if (code != 0xA0) {
      // Ў ў ¤ Ё Є Ї ° · ё № є ї have glyphs of their own.
      EXPECT_NE(Glyph(code), Glyph('?')) << "glyph " << code;
    }
  }
  // No other code point borrows the question mark.
  for (int code = 0; code < 0x80; ++code)
    if (code != '?') {
      EXPECT_NE(Glyph(code), Glyph('?')) << code;
    }
  for (int code = 0xC0; code < 0x100; ++code) EXPECT_NE(Glyph(code), Glyph('?')) << code;
}

TEST(Font8x8, CyrillicLookAlikesShareTheLatinBytes) {
  const int pairs[][2] = {{0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'H'},
                          {0xCE, 'O'}, {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xD5, 'X'}, {0xE0, 'a'},
                          {0xE5, 'e'}, {0xEE, 'o'}, {0xF0, 'p'}, {0xF1, 'c'}, {0xF3, 'y'}, {0xF5, 'x'}};
  for (const auto& p : pairs) EXPECT_EQ(Glyph(p[0]), Glyph(p[1])) << "glyph " << p[0];
}

TEST(Font8x8, LettersAreDistinct) {
  // All 64 Cyrillic letters differ from one another, and the Latin letters and digits too.
  std::set<std::vector<uint8_t>> seen;
  for (int code = 0xC0; code < 0x100; ++code) EXPECT_TRUE(seen.insert(Glyph(code)).second) << code;
  seen.clear();
  for (int code = 0x21; code < 0x7F; ++code) EXPECT_TRUE(seen.insert(Glyph(code)).second) << code;
  // Ё and ё are E and e with the diaeresis.
  EXPECT_NE(Glyph(0xA8), Glyph('E'));
  EXPECT_NE(Glyph(0xB8), Glyph('e'));
}

}  // namespace
