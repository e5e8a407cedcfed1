// F12: the current frame as screenshot.bmp (320 by 240, top-down, 32-bit).
#pragma once
#include <cstdint>

constexpr uint32_t kScreenshotFileSize = 307254;
extern const uint8_t kScreenshotHeader[54];
void WriteScreenshot();
