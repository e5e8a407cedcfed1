// The texture bank: 16 slots of 128 by 128 texels plus the portal texture,
// drawn procedurally and optionally replaced from the texture pack.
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
struct TexturePackBuffer {
  uint8_t bytes[16 * 65536];
};

void GenerateTextures();
void GenerateSpriteTextures();
void LoadTexturePack();
