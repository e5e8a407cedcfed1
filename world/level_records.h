// Records laid out once for the level file, kept with the same layout in
// memory and in the editor's preview block. All numbers little-endian.
#pragma once
#include <cstdint>

struct EntityRecord {
  int32_t x;            // world units 0..2047 (16.16 in level files of version 1)
  int32_t y;
  uint32_t texture;     // texture slot 0..15; 0 = removed
  uint32_t scale;       // 16.16, 0 = 1.0
  uint32_t distanceSq;  // working field of the sprite pass
  uint32_t behaviour;   // four behaviour bytes, least significant first
};
static_assert(sizeof(EntityRecord) == 24);

struct PortalRecord {
  uint8_t cellX;
  uint8_t cellY;
  char targetName[32];  // zero-terminated plain file name ending in .dat
  uint16_t destX;
  uint16_t destY;
  uint16_t destAngle;
  uint8_t fade;
  uint8_t reserved;
};
static_assert(sizeof(PortalRecord) == 42);

struct SceneEvent {
  uint16_t tick;
  uint8_t opcode;
  uint8_t flag;
  uint32_t a1;
  uint32_t a2;
  uint32_t a3;
};
static_assert(sizeof(SceneEvent) == 16);

struct SceneText {
  char bytes[96];  // zero-terminated Windows-1251; 0x0A breaks a line
};
static_assert(sizeof(SceneText) == 96);

struct LightingHeader {
  uint32_t mode;
  uint32_t ambient;
  uint32_t flashlightOn;
  uint32_t flashlightRange;
  uint32_t flashlightIntensity;
  uint32_t flashlightCone;
  uint32_t formatWord;
  uint32_t reserved;
};
static_assert(sizeof(LightingHeader) == 32);

struct LightRecord {
  uint32_t x;
  uint32_t y;
  uint32_t radius;
  uint32_t baseIntensity;
  uint32_t currentIntensity;
  uint32_t type;
  uint32_t flags;
  uint32_t colour;
  uint32_t fadeStep;
  uint32_t reserved;
};
static_assert(sizeof(LightRecord) == 40);

// Light types and flag bits.
constexpr uint32_t kLightStatic = 0, kLightSteady = 1, kLightFadeOut = 3, kLightPulse = 4;
constexpr uint32_t kLightActive = 1, kLightNeedsSight = 2, kLightFlicker = 4;
constexpr uint32_t kLightFlagsMax = kLightActive | kLightNeedsSight | kLightFlicker;

// One row per light type. A fading light is made by the game (a light put
// out fades); level files may hold only the others.
struct LightTypeInfo {
  uint32_t type;
  const char* name;  // the word of level sources and tools
  bool inLevelFiles;
};
constexpr LightTypeInfo kLightTypes[] = {
    {kLightStatic, "static", true},
    {kLightSteady, "steady", true},
    {kLightFadeOut, "fadeout", false},
    {kLightPulse, "pulse", true},
};

constexpr const LightTypeInfo* FindLightType(uint32_t type) {
  for (const LightTypeInfo& t : kLightTypes)
    if (t.type == type) return &t;
  return nullptr;
}
// How many light types a level file may hold.
constexpr int LevelFileLightTypeCount() {
  int n = 0;
  for (const LightTypeInfo& t : kLightTypes) n += t.inLevelFiles ? 1 : 0;
  return n;
}
constexpr bool IsLightTypeOfLevelFiles(uint32_t type) {
  const LightTypeInfo* t = FindLightType(type);
  return t != nullptr && t->inLevelFiles;
}

#pragma pack(push, 1)
struct LevelHeader {
  char magic[4];  // "MRLV"
  uint16_t version;
  uint16_t width;
  uint16_t height;
  uint16_t startX;
  uint16_t startY;
  uint16_t startAngle;
  uint16_t entityCount;
  uint32_t ceilingColour;
  uint32_t floorColour;
  uint16_t portalCount;
  uint16_t sceneEventCount;
  uint16_t sceneTextCount;
  uint16_t sceneFlags;
  uint16_t lightCount;
  uint16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(LevelHeader) == 38);

constexpr int kLevelVersionFirst = 1;
constexpr int kLevelVersionLast = 5;
constexpr int kMapSide = 32;  // cells on each side
constexpr int kMaxEntities = 32;
constexpr int kMaxPortals = 16;
constexpr int kMaxSceneEvents = 128;
constexpr int kMaxSceneTexts = 32;
constexpr int kMaxLevelLights = 13;
constexpr int kLightSlots = 16;
constexpr int kMapCells = 1024;
// The index of cell (cx, cy) in a map: row by row.
constexpr int32_t CellIndex(int32_t cx, int32_t cy) { return cy * kMapSide + cx; }

// Sizes of a level file's sections, in file order: header, map, entities,
// portals (version 2 and up), scene events and texts (version 4 and up),
// lighting header, lights and lightmap (version 5).
constexpr uint32_t kLevelHeaderBytes = sizeof(LevelHeader);
constexpr uint32_t kMapBytes = kMapCells;
constexpr uint32_t kLightmapBytes = kMapCells * 4;

// The exact size of a level file whose header holds these counts (counts of
// sections the version lacks are ignored). 64-bit, so that no count can wrap it.
constexpr uint64_t LevelFileSize(uint32_t version, uint64_t entities, uint64_t portals, uint64_t events,
                                 uint64_t texts, uint64_t lights) {
  uint64_t size = kLevelHeaderBytes + kMapBytes + sizeof(EntityRecord) * entities;
  if (version >= 2) size += sizeof(PortalRecord) * portals;
  if (version >= 4) size += sizeof(SceneEvent) * events + sizeof(SceneText) * texts;
  if (version >= 5) size += sizeof(LightingHeader) + sizeof(LightRecord) * lights + kLightmapBytes;
  return size;
}
static_assert(LevelFileSize(5, 0, 0, 0, 0, 0) == 38 + 1024 + 32 + 4096);
