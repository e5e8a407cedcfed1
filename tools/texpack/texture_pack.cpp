/*
 * Turns images into the bytes of a pack and back. Encoding relies on its caller for the number and
 * size of the images, while decoding tests the header, version, count and exact length in turn
 * before it fills the output. Both walk the texels in the same order.
 */
#include "tools/texpack/texture_pack.h"

#include <cstring>

std::string TextureImageProblem(const Image& image) {
  if (image.width == kTextureSide && image.height == kTextureSide) return "";
  return "the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
         ", textures must be 128x128";
}

std::vector<uint8_t> EncodeTexturePack(const std::vector<Image>& textures) {
  std::vector<uint8_t> pack(kTexturePackMagic, kTexturePackMagic + 4);
  pack.insert(pack.end(), {static_cast<uint8_t>(kTexturePackVersion), 0, static_cast<uint8_t>(textures.size()), 0});
  pack.reserve(TexturePackFileSize(static_cast<uint32_t>(textures.size())));
  // Low byte first on any machine: 0x00123456 is stored as 56 34 12 00.
  for (const Image& image : textures)
    for (uint32_t c : image.pixels)
      for (int i = 0; i < 4; ++i) pack.push_back(static_cast<uint8_t>(c >> (8 * i)));
  return pack;
}

bool DecodeTexturePack(const std::vector<uint8_t>& b, std::vector<Image>& textures, std::string& error) {
  // The length test comes first so that memcmp and the header reads below stay inside the buffer.
  if (b.size() < kTexturePackHeaderBytes || std::memcmp(b.data(), kTexturePackMagic, 4) != 0) {
    error = "not a texture pack (no MRTX header)";
    return false;
  }
  const unsigned version = b[4] | (b[5] << 8), count = b[6] | (b[7] << 8);
  if (version != kTexturePackVersion) {
    error = "unknown pack version " + std::to_string(version);
    return false;
  }
  if (count < 1 || count > kPackMaxTextures) {
    error = "texture count " + std::to_string(count) + ", a pack holds 1 to 16";
    return false;
  }
  // An exact match keeps the texel loop inside the buffer and also rejects trailing bytes.
  if (b.size() != TexturePackFileSize(count)) {
    error = "the file is " + std::to_string(b.size()) + " bytes, " + std::to_string(count) + " textures need " +
            std::to_string(TexturePackFileSize(count));
    return false;
  }
  textures.assign(count, Image(kTextureSide, kTextureSide));
  const uint8_t* p = b.data() + kTexturePackHeaderBytes;
  for (unsigned t = 0; t < count; ++t)
    for (uint32_t& texel : textures[t].pixels) {
      // The cast matters for p[3]: from 0x80 up, the value shifted by 24 would not fit a signed
      // int.
      texel = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
      p += 4;
    }
  return true;
}
