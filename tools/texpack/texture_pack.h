// The game's texture pack (assets/textures/texturepack.bin): "MRTX", uint16
// version 1, uint16 count 1..16, then count textures of 128x128 texels, row
// by row from the top, each a little-endian uint32 0x00RRGGBB. Texture n
// replaces slot n of the game's bank; in the sprite slots the exact colour
// 0xFF00FF is transparent. Shared by murok-texpack and the level editor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelsrc/bmp_image.h"
#include "world/textures.h"

constexpr int kTextureSide = kTextureSize;
constexpr int kPackMaxTextures = kTexturePackMaxTextures;
constexpr size_t kTextureBytes = kTexturePackTextureBytes;

// Empty when the image can be a texture, else why not ("the image is 64x64,
// textures must be 128x128").
std::string TextureImageProblem(const Image& image);

// The pack of 1 to 16 images of 128x128 (the caller has checked them), the
// first image in slot 0. Texels are stored as they are.
std::vector<uint8_t> EncodeTexturePack(const std::vector<Image>& textures);

// The textures of a pack file's bytes; false with the reason when the bytes
// are not a pack the game would load.
bool DecodeTexturePack(const std::vector<uint8_t>& bytes, std::vector<Image>& textures, std::string& error);
