/*
 * Converts between the bytes of a BMP file and an Image of 0x00RRGGBB pixels, top row first.
 * Decoding checks the header, size, compression, depth, palette and data length before it builds
 * the image, so the pixel loops can read without further bounds checks. The two encoders share one
 * 54-byte header writer and differ in row order and padding.
 */
#include "tools/levelsrc/bmp_image.h"

#include <cstring>

namespace {

uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  // The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more shifted by
  // 24 would not fit a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One channel out of a bit-field pixel, scaled to 0..255.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // A zero mask has no lowest set bit for the loop below to find, and would make max 0 in the
  // division.
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  // For mask 0xF800 the shift is 11 and max is 31, so a field of 16 becomes 16 * 255 / 31 = 131
  // and a full field becomes 255.
  uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255 / max;
}

std::vector<uint8_t> Header(const Image& image, int bits, bool topDown, uint32_t imageBytes) {
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header; the same number below is the
  // offset of the pixels.
  Put32(b, 54 + imageBytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(image.width));
  // A negative height marks rows stored from the top down.
  Put32(b, static_cast<uint32_t>(topDown ? -image.height : image.height));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bits));
  Put32(b, 0);  // BI_RGB
  Put32(b, imageBytes);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  return b;
}

}  // namespace

bool DecodeBmp(const std::vector<uint8_t>& b, Image& image, std::string& error) {
  // With at least 54 bytes present, the fixed-offset reads up to the palette need no checks of
  // their own, except for the bit masks.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
    error = "not a BMP image";
    return false;
  }
  const uint32_t dataOffset = Get32(&b[10]);
  const uint32_t infoSize = Get32(&b[14]);
  // The 64-bit sum keeps a huge infoSize from wrapping round and passing the test.
  if (infoSize < 40 || 14ull + infoSize > b.size()) {
    error = "unsupported BMP header (size " + std::to_string(infoSize) + ")";
    return false;
  }
  const int32_t width = static_cast<int32_t>(Get32(&b[18]));
  const int32_t rawHeight = static_cast<int32_t>(Get32(&b[22]));
  const uint32_t bits = Get16(&b[28]);
  const uint32_t compression = Get32(&b[30]);
  // These limits make the negation below possible and keep an image's pixel data within 16384 * 4
  // * 16384 bytes.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 16384 || rawHeight > 16384 ||
      rawHeight < -16384) {
    error = "bad BMP size";
    return false;
  }
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
  if (compression == 3 && (bits == 32 || bits == 16)) {
    // BI_BITFIELDS: the masks follow the 40-byte header (or sit inside a larger one).
    if (b.size() < 66) {
      error = "truncated BMP bit masks";
      return false;
    }
    // The three masks occupy bytes 54 to 65, hence the minimum of 66 above.
    masks[0] = Get32(&b[54]);
    masks[1] = Get32(&b[58]);
    masks[2] = Get32(&b[62]);
  } else if (compression != 0) {
    error = "compressed BMP images are not supported";
    return false;
  }
  if (bits != 8 && bits != 24 && bits != 32 && !(bits == 16 && compression == 3)) {
    error = std::to_string(bits) + " bits per pixel is not supported (use 8, 24 or 32)";
    return false;
  }
  std::vector<uint32_t> palette;
  if (bits == 8) {
    uint32_t used = Get32(&b[46]);
    // A count of 0 stands for the full 256 colours; larger counts are cut to what an 8-bit index
    // can reach.
    if (used == 0 || used > 256) used = 256;
    const size_t at = 14 + infoSize;
    if (at + 4ull * used > b.size()) {
      error = "truncated BMP palette";
      return false;
    }
    for (uint32_t i = 0; i < used; ++i)
      palette.push_back((b[at + 4 * i + 2] << 16) | (b[at + 4 * i + 1] << 8) | b[at + 4 * i]);
  }
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
  // 16 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  if (dataOffset + stride * height > b.size()) {
    error = "truncated BMP pixel data";
    return false;
  }
  // Assigned only after the checks, so a failed decode leaves the caller's image as it was.
  image = Image(width, height);
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* src = &b[dataOffset + stride * row];
    // In a bottom-up file of height 4, stored row 0 becomes y = 3.
    const int32_t y = topDown ? row : height - 1 - row;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c;
      if (bits == 8) {
        // An index past a short palette turns black instead of reading beyond it.
        c = src[x] < palette.size() ? palette[src[x]] : 0;
      } else if (bits == 24) {
        c = (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
      } else {
        // The alpha byte of 32-bit images is dropped: magenta marks transparency.
        uint32_t p = bits == 32 ? Get32(src + 4 * x) : Get16(src + 2 * x);
        c = (Channel(p, masks[0]) << 16) | (Channel(p, masks[1]) << 8) | Channel(p, masks[2]);
      }
      image.At(x, y) = c;
    }
  }
  return true;
}

std::vector<uint8_t> EncodeBmp32(const Image& image) {
  const uint32_t bytes = static_cast<uint32_t>(image.width) * image.height * 4;
  std::vector<uint8_t> b = Header(image, 32, true, bytes);
  // Low byte first gives blue, green, red, zero. Four-byte pixels need no row padding.
  for (uint32_t c : image.pixels) Put32(b, c);
  return b;
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  const uint32_t stride = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  std::vector<uint8_t> b = Header(image, 24, false, stride * image.height);
  for (int y = image.height - 1; y >= 0; --y) {
    // Remembers where the row begins, so the loop after the pixels can fill it to the stride:
    // width 5 gets 15 bytes and one zero.
    size_t start = b.size();
    for (int x = 0; x < image.width; ++x) {
      uint32_t c = image.pixels[static_cast<size_t>(y) * image.width + x];
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(static_cast<uint8_t>(c >> 8));
      b.push_back(static_cast<uint8_t>(c >> 16));
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}
