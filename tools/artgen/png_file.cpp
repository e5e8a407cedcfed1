/*
 * Unpacks 0xAARRGGBB pixels into bytes and has libpng's simplified API encode and write them in
 * one call.
 */
#include "tools/artgen/png_file.h"

#include <png.h>

#include <cstring>

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // The rows as bytes in the order blue, green, red, alpha.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bytes(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Shifting gives the same order on any host: 0xFF102030 becomes 30 20 10 FF.
    bytes[i * 4 + 0] = static_cast<uint8_t>(pixels[i]);
    bytes[i * 4 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    bytes[i * 4 + 2] = static_cast<uint8_t>(pixels[i] >> 16);
    bytes[i * 4 + 3] = static_cast<uint8_t>(pixels[i] >> 24);
  }
  // Row stride 0 means tightly packed rows, so pixels must hold at least width * height entries or
  // libpng reads past the buffer.
  if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  return true;
}
