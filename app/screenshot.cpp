// F12: the current frame as screenshot.bmp (320 by 240, top-down, 32-bit).
#include "app/screenshot.h"

#include "app/engine_state.h"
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

void WriteScreenshot() {
  PlatformHandle file = PlatformCreateFileForWriting("screenshot.bmp");
  if (file == kNoHandle) return;  // nothing to report: the game goes on
  uint32_t written = 0;
  PlatformWriteFile(file, kScreenshotHeader, sizeof kScreenshotHeader, &written);
  PlatformWriteFile(file, gEngine.frame.pixels, sizeof gEngine.frame.pixels, &written);
  PlatformCloseFile(file);
}
