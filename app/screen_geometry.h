// The frame the engine draws and the window that shows it: 320 by 240 pixels,
// each shown as 4 by 4 in a 1280 by 960 client area.
#pragma once

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
constexpr int kWindowScale = 4;
constexpr int kClientWidth = kScreenWidth * kWindowScale;    // 1280
constexpr int kClientHeight = kScreenHeight * kWindowScale;  // 960
