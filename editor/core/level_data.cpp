/*
 * Converts a level between its form in memory and the bytes of a level file. Writing gives version
 * 5 alone, with the counts taken from the vectors; reading takes versions 1 to 5, settles the
 * counts and the total size first, then walks one pointer through the sections in the order the
 * writer puts them. Equality is decided on the written bytes.
 */
#include "editor/core/level_data.h"

#include <cstring>

#include "lighting/light_state.h"
#include "tools/levelsrc/level_bytes.h"

namespace editor {
namespace {

// Put together from single bytes, low byte first, so host byte order and alignment do not matter:
// 2C 01 gives 300.
uint32_t Get16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Copies count records and moves p past them. Nothing is bounds-checked here, so the caller must
// have proved the size, and the layout of T must match the record in the file.
template <typename T>
void GetRecords(const uint8_t*& p, uint32_t count, std::vector<T>& out) {
  out.resize(count);
  if (count) std::memcpy(out.data(), p, sizeof(T) * count);
  p += sizeof(T) * count;
}

}  // namespace

LevelData NewLevelData() {
  LevelData level;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) level.SetTile(x, y, (x == 0 || y == 0 || x == 31 || y == 31) ? 1 : 0);
  level.lighting = BuiltInLightingHeader;
  level.lightmap.fill(kDefaultLightmapColour);
  return level;
}

std::vector<uint8_t> SerializeLevel(const LevelData& d) {
  std::vector<uint8_t> b;
  b.reserve(38 + 1024 + 32 + 4096 + 24 * d.entities.size() + 42 * d.portals.size() + 16 * d.events.size() +
            96 * d.texts.size() + 40 * d.lights.size());
  const LevelHeader header = {
      .magic = {'M', 'R', 'L', 'V'}, .version = 5, .width = 32, .height = 32,
      .startX = Low16(d.startX), .startY = Low16(d.startY), .startAngle = Low16(d.startAngle),
      .entityCount = Low16(d.entities.size()), .ceilingColour = d.ceilingColour, .floorColour = d.floorColour,
      .portalCount = Low16(d.portals.size()), .sceneEventCount = Low16(d.events.size()),
      .sceneTextCount = Low16(d.texts.size()), .sceneFlags = Low16(d.sceneFlags),
      .lightCount = Low16(d.lights.size()), .reserved = 0};
  PutRecord(b, header);
  b.insert(b.end(), d.map.begin(), d.map.end());
  PutRecords(b, d.entities);
  PutRecords(b, d.portals);
  PutRecords(b, d.events);
  PutRecords(b, d.texts);
  PutRecord(b, d.lighting);
  PutRecords(b, d.lights);
  for (uint32_t c : d.lightmap) Put32(b, c);
  return b;
}

bool ParseLevelBytes(const std::vector<uint8_t>& bytes, LevelData& level, std::string& error) {
  // The size test comes first, so the reads at fixed header offsets stay inside the buffer.
  if (bytes.size() < 38 || std::memcmp(bytes.data(), "MRLV", 4) != 0) {
    error = "not a level file (no MRLV header)";
    return false;
  }
  const uint8_t* p = bytes.data();
  const uint32_t version = Get16(p + 4);
  if (version < 1 || version > 5) {
    error = "level file version " + std::to_string(version) + " (1 to 5 are known)";
    return false;
  }
  const uint32_t E = Get16(p + 16);
  // A count the version does not have is taken as zero, whatever its header bytes hold.
  const uint32_t P = version >= 2 ? Get16(p + 26) : 0;
  const uint32_t S = version >= 4 ? Get16(p + 28) : 0;
  const uint32_t T = version >= 4 ? Get16(p + 30) : 0;
  const uint32_t L = version == 5 ? Get16(p + 34) : 0;
  if (E > 32 || P > 16 || S > 128 || T > 32 || L > 13) {
    error = "a record count in the header is too large";
    return false;
  }
  // The size must match exactly, which keeps the copies below in range: version 1 with two
  // entities needs 38 + 1024 + 48 = 1110 bytes.
  uint64_t expected = 38u + 1024u + 24u * E + 42u * P + 16u * S + 96u * T;
  if (version == 5) expected += 32u + 40u * L + 4096u;
  if (bytes.size() != expected) {
    error = "file size " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected);
    return false;
  }

  LevelData d;
  d.startX = Get16(p + 10);
  d.startY = Get16(p + 12);
  d.startAngle = Get16(p + 14);
  d.ceilingColour = Get32(p + 18);
  d.floorColour = Get32(p + 22);
  d.sceneFlags = version >= 4 ? Get16(p + 32) : 0;
  p += 38;
  std::memcpy(d.map.data(), p, 1024);
  p += 1024;
  GetRecords(p, E, d.entities);
  if (version == 1) {
    // Version 1 stores positions as 16.16.
    for (EntityRecord& e : d.entities) {
      // The shift drops the fraction: 0x00608000 (96.5) becomes 96.
      e.x >>= 16;
      e.y >>= 16;
    }
  }
  GetRecords(p, P, d.portals);
  GetRecords(p, S, d.events);
  GetRecords(p, T, d.texts);
  if (version == 5) {
    std::memcpy(&d.lighting, p, sizeof d.lighting);
    p += sizeof d.lighting;
    GetRecords(p, L, d.lights);
    for (uint32_t& c : d.lightmap) {
      c = Get32(p);
      p += 4;
    }
  } else {
    d.lighting = BuiltInLightingHeader;
    d.lightmap.fill(kDefaultLightmapColour);
  }
  // The caller's level changes only here; each false return above leaves it as it was.
  level = std::move(d);
  return true;
}

// Record order counts: two different lights swapped make a different level.
bool SameLevel(const LevelData& a, const LevelData& b) { return SerializeLevel(a) == SerializeLevel(b); }

}  // namespace editor
