/*
 * Checks the engine's textures texel by texel, first as GenerateTextures computes them and then as
 * LoadTexturePack replaces them from a file. The bank and the portal texture live in the global
 * gEngine, so each test boots the engine again before it changes them. The pack tests build a file
 * image with Pack, write it into a ScopedWorkDir and load it, then compare the bank with a copy
 * taken before the load.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "support/test_support.h"
#include "world/textures.h"

namespace {

// Slots are stored row by row, 128 texels to a row, so row 1, column 2 is index 130.
uint32_t Texel(int slot, int r, int c) { return gEngine.textures.slots[slot][r * 128 + c]; }
uint32_t PortalTexel(int r, int c) { return gEngine.portalTexture.texels[r * 128 + c]; }

TEST(ProceduralTextures, TexelsFollowTheFormulas) {
  BootEngineForTest();
  // Values are compared as whole 32-bit texels, so a stray top byte fails too. Pairs of cases pin
  // both sides of an edge: in slot 11, row 70, column 98 is 0x6a401e and column 99 is already
  // 0xFF00FF.
  const struct { int slot, r, c; uint32_t value; } cases[] = {
      {1, 16, 16, 0x555555}, {1, 2, 2, 0x852215}, {1, 2, 3, 0x852219}, {1, 1, 40, 0x555555},
      {1, 20, 15, 0x852221}, {1, 20, 16, 0x555555}, {1, 4, 32, 0x555555},
      {2, 1, 0, 0x201005},   {2, 3, 5, 0x683a2a},   {2, 4, 33, 0x683a12},
      {3, 0, 5, 0x222222},   {3, 5, 64, 0x222222},  {3, 1, 1, 0x555565},
      {4, 10, 10, 0xa0b0c0}, {4, 14, 10, 0xa0b0c0}, {4, 15, 10, 0x606570}, {4, 118, 122, 0xa0b0c0},
      {5, 0, 60, 0x333333},  {5, 60, 7, 0x333333},  {5, 60, 120, 0x333333}, {5, 64, 100, 0xffd000},
      {5, 64, 106, 0xffd000}, {5, 64, 107, 0x502d15}, {5, 127, 8, 0x502d15}, {5, 127, 119, 0x502d15},
      {7, 0, 7, 0x70b0c0},   {7, 0, 8, 0x408090},   {7, 90, 31, 0x408090},
      {8, 0, 50, 0x606060},  {8, 122, 50, 0x606060}, {8, 50, 5, 0x606060}, {8, 10, 54, 0x907050},
      {8, 10, 14, 0x907050}, {8, 10, 20, 0x403020}, {8, 10, 17, 0x907050}, {8, 10, 18, 0x403020},
      {9, 0, 0, 0x555555},   {9, 0, 1, 0xd8d0c1},
      // Sprites: later tests overwrite earlier ones.
      {10, 50, 60, 0x404040}, {10, 40, 60, 0xffc030}, {10, 122, 52, 0x303030}, {10, 0, 0, 0xFF00FF},
      {10, 126, 60, 0xFF00FF},
      {11, 70, 64, 0x6a401e}, {11, 70, 40, 0x8a5a2e}, {11, 100, 64, 0x555555}, {11, 40, 40, 0x555555},
      {11, 70, 98, 0x6a401e}, {11, 70, 99, 0xFF00FF}, {11, 18, 64, 0x6a401e}, {11, 17, 64, 0xFF00FF},
      {11, 95, 52, 0x8a5a2e}, {11, 95, 53, 0x6a401e}, {11, 96, 52, 0x6a401e},
      {12, 120, 44, 0x606060}, {12, 50, 60, 0x909090}, {12, 28, 64, 0x9a9a9a}, {12, 38, 64, 0x9a9a9a},
      {12, 40, 64, 0x8a8a8a}, {12, 126, 64, 0xFF00FF},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(Texel(t.slot, t.r, t.c), t.value) << "slot " << t.slot << " row " << t.r << " col " << t.c;
  }
  // d is the squared distance from (64, 64): column 114 gives 50 * 50 = 2500, and column 115 gives
  // 2601, which is outside.
  EXPECT_EQ(PortalTexel(64, 64), 0xd030f0u);
  EXPECT_EQ(PortalTexel(0, 64), 0x484852u);
  EXPECT_EQ(PortalTexel(64, 114), 0xe0e040u);  // d = 2500, still inside
  EXPECT_EQ(PortalTexel(64, 115), 0x2a0835u);
  EXPECT_EQ(PortalTexel(127, 64), 0x2a0835u);  // no bottom frame
  // Rings by d mod 16: d = 81, 100, 121.
  EXPECT_EQ(PortalTexel(64, 73), 0xd030f0u);
  // 81, 100 and 121 leave 1, 4 and 9, three different colours. Column 114 above shares this one
  // because 2500 leaves 4 as well.
  EXPECT_EQ(PortalTexel(64, 74), 0xe0e040u);
  EXPECT_EQ(PortalTexel(64, 75), 0x2a0835u);
}

TEST(ProceduralTextures, EmptyAndTransparentSlots) {
  BootEngineForTest();
  for (int i = 0; i < kTextureTexels; ++i) {
    ASSERT_EQ(gEngine.textures.slots[0][i], 0u);
    ASSERT_EQ(gEngine.textures.slots[6][i], 0u);
    for (int s = 13; s <= 15; ++s) ASSERT_EQ(gEngine.textures.slots[s][i], kTransparentTexel);
  }
  // The additions vary only the blue byte.
  for (int i = 0; i < kTextureTexels; ++i) {
    // The mask drops the blue byte: 0x852215 becomes 0x852200. Only the exact 0x555555 may leave
    // 0x555500, so a grey with a changed blue byte fails.
    ASSERT_EQ(gEngine.textures.slots[1][i] & 0xFFFF00u, (gEngine.textures.slots[1][i] == 0x555555u) ? 0x555500u : 0x852200u);
  }
}

TEST(ProceduralTextures, GeneratingAgainClearsEverything) {
  BootEngineForTest();
  const TextureBank first = gEngine.textures;
  // Spoils one texel in each slot, the empty and transparent ones included, so a slot that is not
  // rewritten shows up in the comparison.
  for (int s = 0; s < 16; ++s) gEngine.textures.slots[s][77] = 0x123456;
  gEngine.portalTexture.texels[5] = 1;
  GenerateTextures();
  EXPECT_EQ(0, std::memcmp(&first, &gEngine.textures, sizeof(TextureBank)));
  EXPECT_EQ(gEngine.portalTexture.texels[5], 0x484852u);
}

// A pack in the file layout; texel i of slot s is 0xA0000000 | s << 16 | i.
std::vector<uint8_t> Pack(uint32_t count, uint16_t version = 1, const char* magic = "MRTX",
                          uint32_t slotsWritten = 0xFFFFFFFF) {
  // The default writes as many slots as the header claims; another value makes the two disagree,
  // as in the header-only pack of 8 bytes.
  if (slotsWritten == 0xFFFFFFFF) slotsWritten = count;
  std::vector<uint8_t> bytes(magic, magic + 4);
  bytes.push_back(static_cast<uint8_t>(version));
  bytes.push_back(static_cast<uint8_t>(version >> 8));
  bytes.push_back(static_cast<uint8_t>(count));
  bytes.push_back(static_cast<uint8_t>(count >> 8));
  for (uint32_t s = 0; s < slotsWritten; ++s) {
    for (uint32_t i = 0; i < 16384; ++i) {
      // i needs 14 bits and s at most 5, so the parts do not overlap and a misplaced texel differs
      // from the expected one.
      const uint32_t t = 0xA0000000u | (s << 16) | i;
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(t >> (8 * b)));
    }
  }
  return bytes;
}

constexpr const char* kPackPath = "assets/textures/texturepack.bin";

TEST(TexturePack, ReplacesTheFirstSlotsWithTexelsUnchanged) {
  for (uint32_t count : {3u, 16u}) {
    BootEngineForTest();
    ScopedWorkDir dir;
    dir.WriteFile(kPackPath, Pack(count));
    const TextureBank procedural = gEngine.textures;
    const PortalTexture portal = gEngine.portalTexture;
    LoadTexturePack();
    for (uint32_t s = 0; s < 16; ++s) {
      if (s < count) {
        // The first and last texel together pin the slot's offset in the file and its length.
        EXPECT_EQ(Texel(static_cast<int>(s), 0, 0), 0xA0000000u | (s << 16)) << s;
        EXPECT_EQ(Texel(static_cast<int>(s), 127, 127), 0xA0000000u | (s << 16) | 16383u) << s;
      } else {
        EXPECT_EQ(0, std::memcmp(procedural.slots[s], gEngine.textures.slots[s], 65536)) << s;
      }
    }
    EXPECT_EQ(0, std::memcmp(&portal, &gEngine.portalTexture, sizeof(PortalTexture)));
  }
}

TEST(TexturePack, InvalidPacksChangeNothing) {
  std::vector<uint8_t> oneByteShort = Pack(2);
  oneByteShort.pop_back();
  std::vector<uint8_t> oneByteLong = Pack(2);
  oneByteLong.push_back(0);
  const struct { const char* name; std::vector<uint8_t> bytes; } cases[] = {
      {"count 0", Pack(0)},
      {"count 17", Pack(17)},
      {"version 2", Pack(2, 2)},
      {"version 0", Pack(2, 0)},
      {"wrong magic", Pack(2, 1, "MRTY")},
      {"one byte short", oneByteShort},
      {"one byte long", oneByteLong},
      {"header only", Pack(1, 1, "MRTX", 0)},
      {"cut in the magic", std::vector<uint8_t>{'M', 'R'}},
      {"empty file", std::vector<uint8_t>{}},
  };
  for (const auto& c : cases) {
    BootEngineForTest();
    ScopedWorkDir dir;
    dir.WriteFile(kPackPath, c.bytes);
    const TextureBank before = gEngine.textures;
    LoadTexturePack();
    EXPECT_EQ(0, std::memcmp(&before, &gEngine.textures, sizeof(TextureBank))) << c.name;
  }
  // A pack 4 GiB longer than its count says has the right low 32 bits of its size.
  {
    BootEngineForTest();
    ScopedWorkDir dir;
    dir.WriteFile(kPackPath, Pack(1));
    std::error_code ec;
    // Pack(1) is 8 + 65536 = 65544 bytes, and adding 2^32 leaves the low 32 bits at 65544. A file
    // system that refuses such a size sets ec, and the check is left out.
    std::filesystem::resize_file(dir.path() + "/" + kPackPath, Pack(1).size() + (uint64_t{1} << 32), ec);
    if (!ec) {
      const TextureBank before = gEngine.textures;
      LoadTexturePack();
      EXPECT_EQ(0, std::memcmp(&before, &gEngine.textures, sizeof(TextureBank))) << "4 GiB longer";
    }
  }
  // No file at all.
  BootEngineForTest();
  ScopedWorkDir empty;
  const TextureBank before = gEngine.textures;
  LoadTexturePack();
  EXPECT_EQ(0, std::memcmp(&before, &gEngine.textures, sizeof(TextureBank)));
}

}  // namespace
