#include "tools/levelsrc/level_file_view.h"

#include <cstring>

#include "world/level_fields.h"

namespace {

template <typename T>
void ReadRecords(const uint8_t*& p, uint32_t count, std::vector<T>& out) {
  out.resize(count);
  if (count) std::memcpy(out.data(), p, sizeof(T) * count);
  p += sizeof(T) * count;
}

}  // namespace

bool ReadLevelFileView(const std::vector<uint8_t>& b, LevelFileView& v, std::string& error) {
  if (b.size() < sizeof(LevelHeader) || std::memcmp(b.data(), "MRLV", 4) != 0) {
    error = "not a level file (no MRLV header)";
    return false;
  }
  std::memcpy(&v.header, b.data(), sizeof v.header);
  const LevelHeader& h = v.header;
  v.version = h.version;
  if (v.version < kLevelVersionFirst || v.version > kLevelVersionLast) {
    error = "unknown level version " + std::to_string(v.version);
    return false;
  }
  if (h.width != 32 || h.height != 32) {
    error = "the map is not 32 by 32";
    return false;
  }
  const uint32_t E = h.entityCount, P = v.version >= 2 ? h.portalCount : 0;
  const uint32_t S = v.version >= 4 ? h.sceneEventCount : 0, T = v.version >= 4 ? h.sceneTextCount : 0;
  const uint32_t L = v.version >= 5 ? h.lightCount : 0;
  if (E > kMaxEntities || P > kMaxPortals || S > kMaxSceneEvents || T > kMaxSceneTexts || L > kMaxLevelLights) {
    error = "a record count is above its limit";
    return false;
  }
  const uint64_t expected = LevelFileSize(v.version, E, P, S, T, L);
  if (b.size() != expected) {
    error = "the file is " + std::to_string(b.size()) + " bytes, its header asks for " + std::to_string(expected);
    return false;
  }
  const uint8_t* p = b.data() + sizeof(LevelHeader);
  std::memcpy(v.map, p, 1024);
  p += 1024;
  ReadRecords(p, E, v.entities);
  ReadRecords(p, P, v.portals);
  ReadRecords(p, S, v.events);
  ReadRecords(p, T, v.texts);
  v.hasLighting = v.version == 5;
  v.lighting = kDefaultLightingHeader;
  for (uint32_t& c : v.lightmap) c = kDefaultLightmapColour;
  if (v.hasLighting) {
    std::memcpy(&v.lighting, p, sizeof v.lighting);
    p += sizeof v.lighting;
    ReadRecords(p, L, v.lights);
    std::memcpy(v.lightmap, p, 4096);
  } else {
    v.lights.clear();
  }
  return true;
}
