// The texture bank: every slot drawn from fixed formulas so the engine runs
// without image files, then optionally replaced from the texture pack.
#include "world/textures.h"

#include <cstring>

#include "app/engine_state.h"
#include "platform/platform.h"

namespace {

int Sq(int v) { return v * v; }

// Courses are 16 rows high and bricks 32 texels wide; every second course is shifted by 16, so row
// 20 has its upright joint at columns 16 and 17 instead of 0 and 1.
uint32_t BrickTexel(int r, int c) {
  const int s = (r & 16) ? c + 16 : c;
  if (r % 16 <= 1 || s % 32 <= 1) return 0x555555;
  // The grain adds at most 4 * 7 = 28 to the blue byte (0x15), so it cannot carry into green.
  return 0x852215 + 4 * ((c ^ r) & 7);
}

uint32_t PlankTexel(int r, int c) {
  if (c % 32 == 0) return 0x201005;
  return 0x683a12 + 8 * (r & 3);
}

uint32_t StoneBlockTexel(int r, int c) {
  if (c % 32 == 0 || r % 32 == 0) return 0x222222;
  return 0x555555 + 4 * ((3 * c + r) & 15);
}

uint32_t RivetPlateTexel(int r, int c) {
  if (Sq(c - 10) + Sq(r - 10) <= 16 || Sq(c - 118) + Sq(r - 118) <= 16) return 0xa0b0c0;
  return 0x606570;
}

uint32_t DoorTexel(int r, int c) {
  if (c < 8 || c >= 120 || r < 8) return 0x333333;  // no frame along the bottom
  if (Sq(c - 100) + Sq(r - 64) <= 36) return 0xffd000;
  return 0x502d15;
}

uint32_t StripeTexel(int, int c) { return (c % 16 >= 8) ? 0x408090 : 0x70b0c0; }

uint32_t GlassTexel(int r, int c) {
  if (c < 6 || c >= 122 || r < 6 || r >= 122) return 0x606060;
  // Diagonal streaks: c + r is constant along each one, and both bands are four texels wide,
  // repeating every 64.
  const int s = (c + r) % 64;
  if (s < 4 || (s >= 24 && s <= 27)) return 0x907050;
  return 0x403020;
}

uint32_t CrackedStoneTexel(int r, int c) {
  int t = 7 * c + 13 * r;
  t = t + (t >> 3);
  if (t % 64 <= 2 || t % 64 == 40) return 0x555555;
  return 0xd8d0c0 + ((c ^ r) & 3);
}

// Rings come from the squared distance to the centre, so they grow thinner outwards; beyond radius
// 50 (2500) the fill is plain.
uint32_t PortalTexel(int r, int c) {
  if (c < 8 || c >= 120 || r < 8) return 0x484852;
  const int d = Sq(c - 64) + Sq(r - 64);
  if (d > 2500) return 0x2a0835;
  if (d % 16 <= 3) return 0xd030f0;
  if (d % 16 <= 8) return 0xe0e040;
  return 0x2a0835;
}

uint32_t LampPostTexel(int r, int c) {
  uint32_t t = kTransparentTexel;
  if (c >= 60 && c <= 67 && r >= 40 && r <= 119) t = 0x404040;
  if (c >= 48 && c <= 79 && r >= 16 && r <= 43) t = 0xffc030;
  if (c >= 52 && c <= 75 && r >= 120 && r <= 125) t = 0x303030;
  return t;
}

uint32_t BarrelTexel(int r, int c) {
  uint32_t t = kTransparentTexel;
  // An ellipse of half-width 34 and half-height 52 without division: 1156 is 34 squared, 2704 is
  // 52 squared and 3125824 is their product.
  const bool inside = Sq(c - 64) * 2704 + Sq(r - 70) * 1156 <= 3125824;
  const int a = r >= 70 ? r - 70 : 70 - r;
  const bool hoop = a >= 29 && a <= 35;
  if (inside) t = 0x6a401e;
  if (inside && hoop) t = 0x555555;
  if (inside && !hoop && c < 53 && a < 26) t = 0x8a5a2e;
  return t;
}

uint32_t FigureTexel(int r, int c) {
  uint32_t t = kTransparentTexel;
  if (c >= 44 && c <= 83 && r >= 112 && r <= 125) t = 0x606060;
  if (c >= 54 && c <= 73 && r >= 40 && r <= 111) {
    // The multiplication copies one grey value into all three channels; it peaks at 0x91, so no
    // channel carries into the next.
    t = static_cast<uint32_t>(0x8a + ((c ^ r) & 7)) * 0x010101u;
  }
  if (Sq(c - 64) + Sq(r - 28) <= 100) t = 0x9a9a9a;
  return t;
}

// Fills one texture row by row; texels must have room for kTextureTexels entries.
void DrawSlot(uint32_t* texels, uint32_t (*texel)(int, int)) {
  for (int r = 0; r < kTextureSize; ++r) {
    for (int c = 0; c < kTextureSize; ++c) texels[r * kTextureSize + c] = texel(r, c);
  }
}

uint16_t ReadU16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

// Reads exactly count bytes or fails.
bool ReadExactly(PlatformHandle file, void* buffer, uint32_t count) {
  uint32_t done = 0;
  return PlatformReadFile(file, buffer, count, &done) != 0 && done == count;
}

}  // namespace

void GenerateSpriteTextures() {
  TextureBank& bank = gEngine.textures;
  // Slots 13 to 15 get no drawing and stay fully transparent.
  for (int s = 10; s <= 15; ++s) {
    for (uint32_t& t : bank.slots[s]) t = kTransparentTexel;
  }
  DrawSlot(bank.slots[10], LampPostTexel);
  DrawSlot(bank.slots[11], BarrelTexel);
  DrawSlot(bank.slots[12], FigureTexel);
}

void GenerateTextures() {
  TextureBank& bank = gEngine.textures;
  // Must come before the sprites are drawn, or it would wipe them; slots 0 and 6, the codes of
  // empty and open door, stay zero.
  std::memset(bank.slots, 0, sizeof(bank.slots));
  GenerateSpriteTextures();
  DrawSlot(bank.slots[1], BrickTexel);
  DrawSlot(bank.slots[2], PlankTexel);
  DrawSlot(bank.slots[3], StoneBlockTexel);
  DrawSlot(bank.slots[4], RivetPlateTexel);
  DrawSlot(bank.slots[5], DoorTexel);
  DrawSlot(bank.slots[7], StripeTexel);
  DrawSlot(bank.slots[8], GlassTexel);
  DrawSlot(bank.slots[9], CrackedStoneTexel);
  // Kept outside the bank because slot 10, the portal's tile code, holds the lamp post.
  DrawSlot(gEngine.portalTexture.texels, PortalTexel);
}

// The result is dropped: without a usable pack the bank keeps what it held. Generating textures
// afterwards would overwrite the pack.
void LoadTexturePack() { LoadTexturePackFrom(kTexturePackPath); }

int LoadTexturePackFrom(const char* path) {
  PlatformHandle file = PlatformOpenFileForReading(path);
  if (file == kNoHandle) return 0;
  uint8_t header[kTexturePackHeaderBytes];
  // The chain stops at the first failure, and each read continues where the last ended: magic,
  // version, count.
  bool ok = ReadExactly(file, header, 4) && std::memcmp(header, kTexturePackMagic, 4) == 0 &&
            ReadExactly(file, header + 4, 2) && ReadU16(header + 4) == kTexturePackVersion &&
            ReadExactly(file, header + 6, 2);
  uint32_t count = ok ? ReadU16(header + 6) : 0;
  // The upper bound also keeps the read below within texturePackBuffer, which holds exactly 16
  // textures.
  ok = ok && count >= 1 && count <= kTexturePackMaxTextures;
  // The whole 64-bit size is compared, so a file 4 GiB longer than its header
  // says cannot pass on its low 32 bits.
  ok = ok && PlatformFileSize(file) == TexturePackFileSize(count);
  // Read into the side buffer first, so a read failing halfway never touches the bank.
  ok = ok && ReadExactly(file, gEngine.texturePackBuffer.bytes, count * kTexturePackTextureBytes);
  if (ok) {
    // A pack of 3 replaces slots 0 to 2; the later slots and the portal texture keep their texels.
    std::memcpy(gEngine.textures.slots, gEngine.texturePackBuffer.bytes, count * kTexturePackTextureBytes);
  }
  PlatformCloseFile(file);
  return ok ? 1 : 0;
}

// The source must supply all 16 slots, 1048576 bytes, and must not overlap the bank.
void ReplaceTextureSlots(const void* texels) {
  std::memcpy(gEngine.textures.slots, texels, sizeof gEngine.textures.slots);
}
