// Builds level files ("MRLV", versions 1 to 5) in memory for tests.
//
//   TestLevel level;                      // version 5, walled 32x32 room, start (2,2)
//   level.SetCell(5, 5, kTilePortal);
//   level.portals.push_back(MakePortal(5, 5, "next.dat", 3, 3, 0, 1));
//   WriteLevel(dir, "assets/foo.dat", level);     // dir is a ScopedWorkDir
//   LoadLevel("foo.dat", -1, -1, 0);
//
// Sections are written only for the versions that have them (portals from
// version 2, scene events and texts from version 4, lighting in version 5);
// the header counts follow the vectors unless forced. Records are written
// exactly as given: in version 1 give entity positions in 16.16.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "world/level_records.h"

class ScopedWorkDir;

// The fields of one level file as a test writes it, defaults included.
struct TestLevel {
  char magic[4] = {'M', 'R', 'L', 'V'};
  uint16_t version = 5;
  uint16_t width = 32;
  uint16_t height = 32;
  uint16_t startX = 2;
  uint16_t startY = 2;
  uint16_t startAngle = 0;
  uint32_t ceilingColour = 0x404040;
  uint32_t floorColour = 0x202020;
  uint16_t sceneFlags = 0;
  uint16_t reserved = 0;  // header offset 36

  // Tile codes in MapGrid order; the default is a room walled with code 1.
  uint8_t map[kMapCells];

  std::vector<EntityRecord> entities;
  std::vector<PortalRecord> portals;     // version 2 and up
  std::vector<SceneEvent> events;        // version 4 and up
  std::vector<SceneText> texts;          // version 4 and up
  LightingHeader lighting = {0, 40, 1, 384, 240, 45, 1, 0};  // version 5
  std::vector<LightRecord> lights;       // version 5
  uint32_t lightmap[kMapCells];          // version 5; default all 0x282828

  // Raw overrides: header count fields written instead of the vector sizes
  // (also for versions that ignore the field).
  std::optional<uint16_t> entityCount, portalCount, eventCount, textCount, lightCount;
  std::vector<uint8_t> trailing;   // bytes appended after the last section
  size_t truncate = 0;             // bytes cut from the end
  std::vector<std::pair<size_t, uint8_t>> patches;  // (offset, byte) forced last

  TestLevel();
  void SetCell(int cx, int cy, uint8_t code) { map[cy * 32 + cx] = code; }
  // Fills every cell with code (0 = open field without walls).
  void FillMap(uint8_t code);
};

// Record helpers. Names are copied into the 32- or 96-byte field and
// zero-padded; a longer string is cut to the field (no terminating zero).
EntityRecord MakeEntity(int32_t x, int32_t y, uint32_t texture, uint32_t behaviour = 0,
                        uint32_t scale = 0);
PortalRecord MakePortal(uint8_t cx, uint8_t cy, const std::string& target, uint16_t destX,
                        uint16_t destY, uint16_t destAngle = 0, uint8_t fade = 0);
SceneEvent MakeEvent(uint16_t tick, uint8_t opcode, uint32_t a1 = 0, uint32_t a2 = 0,
                     uint32_t a3 = 0, uint8_t flag = 0);
SceneText MakeText(const std::string& bytes);
LightRecord MakeLight(uint32_t x, uint32_t y, uint32_t radius, uint32_t intensity,
                      uint32_t type = kLightSteady, uint32_t flags = kLightActive,
                      uint32_t colour = 0xFFFFFF, uint32_t fadeStep = 0);

// Byte offsets of the sections in a file built from a TestLevel (before overrides
// of trailing/truncate), for tests that patch a field.
struct LevelLayout {
  size_t map, entities, portals, events, texts, lighting, lights, lightmap, end;
};
LevelLayout LayoutOf(const TestLevel& level);

std::vector<uint8_t> BuildLevelBytes(const TestLevel& level);
// Writes the file to a path relative to dir, e.g. "assets/foo.dat".
void WriteLevel(const ScopedWorkDir& dir, const std::string& relative, const TestLevel& level);
