/*
 * Converts between the editor's LevelData and the bytes of a level file, and makes the starting
 * level. Writing produces version 5, while reading goes through LevelFileView and also takes
 * versions below 4. SameLevel compares through the same writer.
 */
#include "editor/core/level_data.h"

#include <cstring>

#include "lighting/light_state.h"
#include "tools/levelsrc/level_bytes.h"
#include "tools/levelsrc/level_file_view.h"

namespace editor {

LevelData NewLevelData() {
  LevelData level;
  // Code 1 goes on the 124 border cells, 0 on the 900 inside.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) level.SetTile(x, y, (x == 0 || y == 0 || x == 31 || y == 31) ? 1 : 0);
  level.lighting = BuiltInLightingHeader;
  level.lightmap.fill(kDefaultLightmapColour);
  return level;
}

std::vector<uint8_t> SerializeLevel(const LevelData& d) {
  std::vector<uint8_t> b;
  b.reserve(LevelFileSize(5, d.entities.size(), d.portals.size(), d.events.size(), d.texts.size(), d.lights.size()));
  const LevelHeader header = {
      .magic = {'M', 'R', 'L', 'V'}, .version = 5, .width = 32, .height = 32,
      .startX = Low16(d.startX), .startY = Low16(d.startY), .startAngle = Low16(d.startAngle),
      .entityCount = Low16(d.entities.size()), .ceilingColour = d.ceilingColour, .floorColour = d.floorColour,
      .portalCount = Low16(d.portals.size()), .sceneEventCount = Low16(d.events.size()),
      .sceneTextCount = Low16(d.texts.size()), .sceneFlags = Low16(d.sceneFlags),
      .lightCount = Low16(d.lights.size()), .reserved = 0};
  // The order of these writes is the file layout, and the counts in the header tell how many
  // records each list has, so neither can change alone.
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
  LevelFileView view;
  if (!ReadLevelFileView(bytes, view, error)) return false;
  // Filled apart from level, so a failed read leaves the caller's level as it was.
  LevelData d;
  d.startX = view.header.startX;
  d.startY = view.header.startY;
  d.startAngle = view.header.startAngle;
  d.ceilingColour = view.header.ceilingColour;
  d.floorColour = view.header.floorColour;
  // Before version 4 the scene flags are taken as 0, whatever the header holds.
  d.sceneFlags = view.version >= 4 ? view.header.sceneFlags : 0;
  std::memcpy(d.map.data(), view.map, sizeof view.map);
  d.entities = view.entities;
  for (size_t i = 0; i < d.entities.size(); ++i) {  // in world units, whatever the version stores
    d.entities[i].x = view.EntityX(i);
    d.entities[i].y = view.EntityY(i);
  }
  d.portals = view.portals;
  d.events = view.events;
  d.texts = view.texts;
  d.lighting = view.lighting;
  d.lights = view.lights;
  std::memcpy(d.lightmap.data(), view.lightmap, sizeof view.lightmap);
  level = std::move(d);
  return true;
}

// Two levels are the same when they would be saved as the same bytes, so the order of records
// counts too.
bool SameLevel(const LevelData& a, const LevelData& b) { return SerializeLevel(a) == SerializeLevel(b); }

}  // namespace editor
