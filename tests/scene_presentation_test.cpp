/*
 * Compares the scene overlay pixel by pixel with a picture put together from FillRect and DrawText
 * at fixed coordinates, and checks the fade arithmetic on frames of one colour. Both pictures are
 * drawn into the engine's one frame buffer, so each is copied out before the other is painted over
 * it. The layout rules are checked twice: by where the lines appear, and by whether
 * SubtitleShownWhole reports that all of a text fits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "hud/draw.h"
#include "scene/scene_presentation.h"

namespace {

using Frame = std::vector<uint32_t>;
// Has to be a copy: Drawn and Expected paint into the same buffer one after the other.
Frame Snapshot() { return Frame(gEngine.frame.pixels, gEngine.frame.pixels + kScreenPixels); }

// A background where every pixel differs, so darkening shows everywhere.
void PaintBackground() {
  // The multiplier is odd, so different indices below 2^24 give different low 24 bits and no two
  // pixels share a colour.
  for (int i = 0; i < kScreenPixels; ++i)
    gEngine.frame.pixels[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF);
}

// The text must stay below 96 bytes so that a zero remains behind it. The slot is cleared first,
// or the tail of a longer earlier text would follow a shorter one.
void SetSubtitle(const std::string& text) {
  ASSERT_LT(text.size(), 96u);
  std::memset(gEngine.sceneTables.texts[0].bytes, 0, 96);
  std::memcpy(gEngine.sceneTables.texts[0].bytes, text.data(), text.size());
  gEngine.scene.textCount = 1;
  gEngine.scene.subtitle = 0;
}

struct Line {
  std::string text;
  int x, y;
};

// The overlay as it should look: bars, hint, and when lines are given the band and lines.
Frame Expected(const std::vector<Line>* lines) {
  PaintBackground();
  FillRect(0, 0, 320, 52, 0x000000);
  FillRect(0, 188, 320, 52, 0x000000);
  DrawText(232, 10, "[Tab] Skip", 0x808080);
  if (lines != nullptr) {
    // Halves each colour channel over rows 158 to 187. The mask drops the lowest bit of every
    // channel before the shift, so that it does not slide into the channel below; 0xFF becomes
    // 0x7F. The top byte becomes 0.
    for (int i = 158 * 320; i < 188 * 320; ++i)
      gEngine.frame.pixels[i] = (gEngine.frame.pixels[i] & 0xFEFEFE) >> 1;
    for (const Line& l : *lines) DrawText(l.x, l.y, l.text.c_str(), 0xFFFFFF);
  }
  return Snapshot();
}

// The background is painted afresh each time because the band darkens what is already there; a
// second overlay on the same frame would halve it again.
Frame Drawn() {
  PaintBackground();
  DrawSceneOverlay();
  return Snapshot();
}

class ScenePresentationTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
};

TEST_F(ScenePresentationTest, SubtitleLayout) {
  const std::string a38(38, 'A'), b38(38, 'B'), c19(19, 'C');
  // A line holds 38 characters of 8 pixels and is centred, so x is 160 - 4 * length: "AB" starts
  // at 152, a full line at 8. Rows are 160, 170 and 180, and a fourth line is dropped. An empty
  // line still takes its row, which is why the text after a leading break starts at 170. A break
  // right after a full line also makes an empty one, so "XY" lands on 180.
  const struct {
    const char* name;
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"two lines", "AB\nCDE", {{"AB", 152, 160}, {"CDE", 148, 170}}},
      {"95 bytes", a38 + b38 + c19, {{a38, 8, 160}, {b38, 8, 170}, {c19, 84, 180}}},
      {"four lines", "ONE\nTWO\nTHREE\nFOUR", {{"ONE", 148, 160}, {"TWO", 148, 170}, {"THREE", 140, 180}}},
      {"leading break", "\nHELLO", {{"HELLO", 140, 170}}},
      {"break as 39th byte", a38 + "\nXY", {{a38, 8, 160}, {"XY", 152, 180}}},
      {"trailing break", "AB\n", {{"AB", 152, 160}}},
      {"one letter", "Z", {{"Z", 156, 160}}},
      {"Cyrillic", "\xCF\xD0\xC8\xC2\xC5\xD2", {{"\xCF\xD0\xC8\xC2\xC5\xD2", 136, 160}}},
  };
  for (const auto& c : cases) {
    SetSubtitle(c.text);
    const Frame got = Drawn();
    EXPECT_EQ(got, Expected(&c.lines)) << c.name;
  }
  // The line buffer holds the last line laid out, with its terminator.
  SetSubtitle(a38 + b38 + c19);
  Drawn();
  EXPECT_STREQ(gEngine.subtitleLine, c19.c_str());
}

TEST_F(ScenePresentationTest, ShownWholeFollowsTheLayout) {
  const std::string a38(38, 'A');
  // The strings go straight to the function, not through the 96-byte slot, so three full lines of
  // 114 bytes can be tried as well.
  const struct {
    std::string text;
    int whole;
  } cases[] = {
      {"", 1},
      {"THREE\nLINES\nHERE", 1},
      {"ONE\nTWO\nTHREE\nFOUR", 0},
      {"ONE\nTWO\nTHREE\n", 1},            // the last break ends the third line
      {a38 + a38 + a38, 1},                  // three full lines
      {a38 + a38 + a38 + "X", 0},            // one byte for a fourth line
      {a38 + "\n" + a38 + "\nX", 0},         // a break right after a full line is an empty line
      {"\n\nX", 1},
      {"\n\n\nX", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SubtitleShownWhole(c.text.c_str()), c.whole) << c.text;
}

TEST_F(ScenePresentationTest, NoSubtitleDrawsBarsAndHintOnly) {
  SetSubtitle("HIDDEN");
  const struct {
    // A subtitle shows only for an index from 0 up to, but not including, the text count. The pair
    // 1 of 1 is the first index past the end, and 5 of 0 has no texts at all.
    int subtitle, textCount;
  } cases[] = {{-1, 1}, {1, 1}, {5, 0}, {-7, 32}};
  for (const auto& c : cases) {
    gEngine.scene.subtitle = c.subtitle;
    gEngine.scene.textCount = c.textCount;
    const Frame got = Drawn();
    EXPECT_EQ(got, Expected(nullptr)) << c.subtitle << " of " << c.textCount;
  }
  // Bars cover rows 0..51 and 188..239; rows 52..187 keep the picture.
  const Frame got = Drawn();
  PaintBackground();
  const Frame back = Snapshot();
  EXPECT_EQ(got[51 * 320 + 5], 0u);
  EXPECT_EQ(got[188 * 320 + 5], 0u);
  EXPECT_EQ(got[52 * 320 + 5], back[52 * 320 + 5]);
  EXPECT_EQ(got[187 * 320 + 5], back[187 * 320 + 5]);
}

TEST_F(ScenePresentationTest, SubtitleUsesItsTextIndex) {
  // Six bytes, so the terminator is copied too.
  std::memcpy(gEngine.sceneTables.texts[3].bytes, "THIRD", 6);
  gEngine.scene.textCount = 4;
  gEngine.scene.subtitle = 3;
  const Frame got = Drawn();
  const std::vector<Line> lines = {{"THIRD", 140, 160}};
  EXPECT_EQ(got, Expected(&lines));
}

TEST_F(ScenePresentationTest, FadeArithmetic) {
  // Levels 1 to 16 scale each channel by (16 - level) / 16, rounded down, and clear the top byte:
  // at level 4, 0x20 becomes 32 * 12 / 16 = 24, or 0x18. Any other level leaves the pixels alone,
  // so 17 does not count as black.
  const struct {
    int fadeLevel;
    uint32_t in, out;
  } cases[] = {
      {0, 0xFFFFFFFF, 0xFFFFFFFF},   // no fade: untouched, top byte too
      {-1, 0x00123456, 0x00123456},  {17, 0x00123456, 0x00123456},
      {-2147483647 - 1, 0x00ABCDEF, 0x00ABCDEF},
      {16, 0x00FFFFFF, 0x00000000},  {15, 0xFFFFFFFF, 0x000F0F0F},
      {8, 0x00FF8041, 0x007F4020},   {1, 0x00FF0010, 0x00EF000F},
      {4, 0xAA102030, 0x000C1824},
  };
  for (const auto& c : cases) {
    for (uint32_t& p : gEngine.frame.pixels) p = c.in;
    gEngine.scene.fadeLevel = c.fadeLevel;
    ApplySceneFade();
    EXPECT_EQ(gEngine.frame.pixels[0], c.out) << "fade " << c.fadeLevel;
    // The last pixel shows that the pass reaches the end of the frame.
    EXPECT_EQ(gEngine.frame.pixels[kScreenPixels - 1], c.out) << "fade " << c.fadeLevel;
  }
}

}  // namespace
