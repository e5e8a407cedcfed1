// F12: the current frame as screenshot.bmp (320 by 240, top-down, 32-bit).
#include "app/screenshot.h"

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/text1251.h"
#include "hud/overlays.h"
#include "platform/platform.h"

// File header and BITMAPINFOHEADER, little-endian. The negative height stores
// the rows top row first, the frame buffer's own order, so the pixels are
// written as they lie in memory (bytes blue, green, red, 0).
const uint8_t kScreenshotHeader[54] = {
    'B', 'M',                // file type
    0x36, 0xB0, 0x04, 0x00,  // file size 307254
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x36, 0x00, 0x00, 0x00,  // pixel data offset 54
    0x28, 0x00, 0x00, 0x00,  // biSize 40
    0x40, 0x01, 0x00, 0x00,  // biWidth 320
    0x10, 0xFF, 0xFF, 0xFF,  // biHeight -240
    0x01, 0x00,              // biPlanes 1
    0x20, 0x00,              // biBitCount 32
    0x00, 0x00, 0x00, 0x00,  // BI_RGB
    0x00, 0xB0, 0x04, 0x00,  // biSizeImage 307200
    0x00, 0x00, 0x00, 0x00,  // horizontal resolution
    0x00, 0x00, 0x00, 0x00,  // vertical resolution
    0x00, 0x00, 0x00, 0x00,  // colours used
    0x00, 0x00, 0x00, 0x00,  // important colours
};

namespace {
constexpr char kScreenshotPath[] = "screenshot.bmp";
// Beside the screenshot, so that the rename stays on one file system.
constexpr char kScreenshotTempPath[] = "screenshot.bmp.tmp";

int WriteAll(PlatformHandle file, const void* bytes, uint32_t count) {
  uint32_t written = 0;
  return PlatformWriteFile(file, bytes, count, &written) && written == count;
}
}  // namespace

// The image goes to a new file first and replaces screenshot.bmp only when it
// is whole: a full disk leaves the previous screenshot as it was, and a link
// or a FIFO named screenshot.bmp is replaced as a name, never written through.
// Every failure is silent: the game goes on.
void WriteScreenshot() {
  // A temporary file left by a crash (or anything else put there) goes first;
  // the create below refuses any name that still exists.
  PlatformDeleteFile(kScreenshotTempPath);
  PlatformHandle file = PlatformCreateNewFile(kScreenshotTempPath);
  int ok = file != kNoHandle;
  if (ok) {
    ok = WriteAll(file, kScreenshotHeader, sizeof kScreenshotHeader) &&
         WriteAll(file, gEngine.frame.pixels, sizeof gEngine.frame.pixels);
    PlatformCloseFile(file);
    ok = ok && PlatformReplaceFile(kScreenshotTempPath, kScreenshotPath);
    if (!ok) PlatformDeleteFile(kScreenshotTempPath);
  }
  // Modern rules confirm it; the message shows from the next frame, so the picture is clean.
  if (ModernRules()) {
    if (ok) {
      ShowMessage("СНИМОК: screenshot.bmp"_w1251, 75, 0x00FF00);
    } else {
      ShowMessage("СНИМОК НЕ СОХРАНЁН"_w1251, 75, 0xFF4444);
    }
  }
}
