// The texture bank, the portal texture and the texture pack's layout and read buffer.
// Records only: the functions are in world/textures.h.
#pragma once
#include <cstdint>

constexpr int kTextureSize = 128;
constexpr int kTextureTexels = 128 * 128;
constexpr uint32_t kTransparentTexel = 0xFF00FF;

struct TextureBank {
  uint32_t slots[16][kTextureTexels];  // texel (row r, column c) at [slot][r * 128 + c]
};
struct PortalTexture {
  uint32_t texels[kTextureTexels];
};
// The texture pack file: "MRTX", uint16 version 1, uint16 count 1 to 16,
// then count textures of 128 by 128 little-endian 0x00RRGGBB texels; texture
// n replaces slot n of the bank.
constexpr char kTexturePackMagic[4] = {'M', 'R', 'T', 'X'};
constexpr uint32_t kTexturePackVersion = 1;
constexpr uint32_t kTexturePackHeaderBytes = 8;
constexpr uint32_t kTexturePackMaxTextures = 16;
constexpr uint32_t kTexturePackTextureBytes = kTextureTexels * 4;
constexpr uint64_t TexturePackFileSize(uint32_t count) {
  return kTexturePackHeaderBytes + uint64_t{count} * kTexturePackTextureBytes;
}
constexpr const char kTexturePackPath[] = "assets\\textures\\texturepack.bin";

struct TexturePackBuffer {
  uint8_t bytes[kTexturePackMaxTextures * kTexturePackTextureBytes];
};
