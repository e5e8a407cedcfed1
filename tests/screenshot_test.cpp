/*
 * Checks the screenshot from its bytes on disk up to the key that triggers it. The first tests
 * call WriteScreenshot directly and compare the file with a header and pixels worked out here; the
 * later ones go through RunFrame, where key state, window focus and the place of the capture
 * within the frame matter. Each test works in its own ScopedWorkDir, from which the file is read
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// Low byte first, the byte order of BMP fields; Put32 builds on it with the low half first.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// The pixels take 320 * 240 * 4 = 307200 bytes, and 54 bytes of headers (14 + 40) make 307254. The
// negative height is how BMP marks rows stored from top to bottom; with a positive one the picture
// would appear upside down.
std::vector<uint8_t> ExpectedHeader() {
  std::vector<uint8_t> h = {'B', 'M'};
  Put32(h, 307254);
  Put16(h, 0);
  Put16(h, 0);
  Put32(h, 54);
  Put32(h, 40);
  Put32(h, 320);
  Put32(h, static_cast<uint32_t>(-240));
  Put16(h, 1);
  Put16(h, 32);
  for (uint32_t v : {0u, 307200u, 0u, 0u, 0u, 0u}) Put32(h, v);
  return h;
}

// Leaves the top byte 0, so the fourth byte of each pixel in the file is 0 as well.
uint32_t Pattern(int i) { return (static_cast<uint32_t>(i) * 2654435761u) & 0xFFFFFF; }

}  // namespace

TEST(Screenshot, FileIsHeaderAndFrameTopRowFirst) {
  BootEngineForTest();
  ScopedWorkDir dir;
  for (int i = 0; i < kScreenPixels; ++i) gEngine.frame.pixels[i] = Pattern(i);
  gEngine.frame.pixels[0] = 0x112233;          // top-left
  gEngine.frame.pixels[320 * 239] = 0xAABBCC;  // bottom-left
  WriteScreenshot();

  std::vector<uint8_t> file = dir.ReadFile("screenshot.bmp");
  ASSERT_EQ(file.size(), 307254u);
  ASSERT_EQ(file.size(), kScreenshotFileSize);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 54), ExpectedHeader());
  EXPECT_EQ(std::memcmp(kScreenshotHeader, ExpectedHeader().data(), 54), 0);

  // Bytes blue, green, red, 0; the top row comes first.
  EXPECT_EQ(file[54], 0x33);
  EXPECT_EQ(file[55], 0x22);
  EXPECT_EQ(file[56], 0x11);
  EXPECT_EQ(file[57], 0x00);
  const size_t bottomLeft = 54 + 320u * 239u * 4u;
  EXPECT_EQ(file[bottomLeft], 0xCC);
  EXPECT_EQ(file[bottomLeft + 2], 0xAA);
  // Pixel 0 and the bottom-left one were overwritten with fixed colours above, so they do not
  // follow the pattern.
  for (int i = 1; i < kScreenPixels; ++i) {
    if (i == 320 * 239) continue;
    uint32_t p = Pattern(i);
    const uint8_t* b = &file[54 + static_cast<size_t>(i) * 4];
    ASSERT_EQ(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24), static_cast<int>(p)) << "pixel " << i;
  }
}

TEST(Screenshot, ReplacesAnOlderFileAndFailsSilently) {
  BootEngineForTest();
  ScopedWorkDir dir;
  // Longer than a screenshot, so a write that did not cut the old file off would leave a larger
  // size.
  dir.WriteFile("screenshot.bmp", std::vector<uint8_t>(400000, 0xEE));
  WriteScreenshot();
  EXPECT_EQ(dir.ReadFile("screenshot.bmp").size(), 307254u);

  // A folder in the file's place: nothing can be written, nothing happens.
  std::filesystem::remove(dir.path() + "/screenshot.bmp");
  std::filesystem::create_directory(dir.path() + "/screenshot.bmp");
  WriteScreenshot();
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/screenshot.bmp"));
}

TEST(Screenshot, F12WritesOncePerPressAndOnlyInTheForeground) {
  BootEngineForTest();
  ScopedWorkDir dir;
  // The key counts only while the game's window is the foreground one.
  gEngine.shell.window = PlatformForegroundWindow();
  const std::string file = dir.path() + "/screenshot.bmp";

  HeadlessSetKey(kVkF12, true);
  RunFrame();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 307254u);
  std::filesystem::remove(file);
  RunFrame();  // still held
  RunFrame();
  EXPECT_FALSE(std::filesystem::exists(file));

  // A frame has to see the key released before the next press counts as new.
  HeadlessSetKey(kVkF12, false);
  RunFrame();
  HeadlessSetKey(kVkF12, true);
  RunFrame();
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);

  // Released while the window still has focus, so the press below is a fresh one and only the lost
  // focus can hold the screenshot back.
  HeadlessSetKey(kVkF12, false);
  RunFrame();
  HeadlessSetFocus(false);
  HeadlessSetKey(kVkF12, true);
  RunFrame();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Screenshot, ShowsTheFrameAsDrawnBeforeTheTransitionFade) {
  BootEngineForTest();
  ScopedWorkDir dir;
  gEngine.shell.window = PlatformForegroundWindow();
  gEngine.world.ceilingColour = 0xF0F0F0;  // a bright frame, so that darkening shows
  gEngine.world.floorColour = 0xF0F0F0;
  gEngine.transition.phase = 1;  // a fade toward black is running
  gEngine.transition.fadeStep = 8;
  std::strcpy(gEngine.transition.targetName, "missing.dat");
  HeadlessSetKey(kVkF12, true);
  RunFrame();
  std::vector<uint8_t> file = dir.ReadFile("screenshot.bmp");
  ASSERT_EQ(file.size(), 307254u);
  uint64_t inFile = 0, presented = 0;
  const uint8_t* shown = reinterpret_cast<const uint8_t*>(HeadlessPresentedFrame());
  // The count is in bytes, not pixels: 320 * 240 * 4. The file's sum starts behind the 54 header
  // bytes, so both sums cover the same picture, and the presented one is smaller because the fade
  // darkened it after the capture.
  for (size_t i = 0; i < 307200; ++i) {
    inFile += file[54 + i];
    presented += shown[i];
  }
  EXPECT_GT(inFile, presented);
}
