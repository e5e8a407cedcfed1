// Writing PNG images (libpng), for the icons.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// pixels: width by height, 0xAARRGGBB, top row first. False with a reason.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string& error);
