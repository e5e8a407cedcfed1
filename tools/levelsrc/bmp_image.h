// BMP images for the authoring tools: reading the common uncompressed kinds
// (8-bit palette, 24-bit, 32-bit; bottom-up or top-down) and writing them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, top row first

  Image() = default;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Decodes a BMP file's bytes. On failure returns false with a short reason
// ("not a BMP image", "16 bits per pixel is not supported", ...).
bool DecodeBmp(const std::vector<uint8_t>& bytes, Image& image, std::string& error);

// 32 bits per pixel, top row first, with the 54-byte header (file header and
// BITMAPINFOHEADER, negative height), the layout of the game's screenshot.
std::vector<uint8_t> EncodeBmp32(const Image& image);
// 24 bits per pixel, bottom row first: the kind every image program reads.
std::vector<uint8_t> EncodeBmp24(const Image& image);
