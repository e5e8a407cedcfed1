/*
 * Turns a TestLevel into the bytes of a level file. The Make functions fill zeroed records for its
 * vectors, BuildLevelBytes writes a 38-byte header and then the sections in file order, and
 * WriteLevel stores the result through a ScopedWorkDir. LayoutOf works out the same order and
 * sizes by plain arithmetic, so a change to one must be made in the other. Both ask the same
 * version predicates which sections exist.
 */
#include "support/level_builder.h"

#include <cstring>

#include "support/test_support.h"

TestLevel::TestLevel() {
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      map[cy * 32 + cx] = (cx == 0 || cy == 0 || cx == 31 || cy == 31) ? 1 : 0;
  // Neither map nor lightmap has an initializer in the class, so both must be filled here before
  // BuildLevelBytes copies them.
  for (uint32_t& c : lightmap) c = 0x282828;
}

void TestLevel::FillMap(uint8_t code) { std::memset(map, code, sizeof map); }

EntityRecord MakeEntity(int32_t x, int32_t y, uint32_t texture, uint32_t behaviour,
                        uint32_t scale) {
  EntityRecord e = {};
  e.x = x;
  e.y = y;
  e.texture = texture;
  e.scale = scale;
  e.behaviour = behaviour;
  return e;
}

PortalRecord MakePortal(uint8_t cx, uint8_t cy, const std::string& target, uint16_t destX,
                        uint16_t destY, uint16_t destAngle, uint8_t fade) {
  PortalRecord p = {};
  p.cellX = cx;
  p.cellY = cy;
  std::memcpy(p.targetName, target.data(), target.size() < 32 ? target.size() : 32);
  p.destX = destX;
  p.destY = destY;
  p.destAngle = destAngle;
  p.fade = fade;
  return p;
}

SceneEvent MakeEvent(uint16_t tick, uint8_t opcode, uint32_t a1, uint32_t a2, uint32_t a3,
                     uint8_t flag) {
  SceneEvent e = {};
  e.tick = tick;
  e.opcode = opcode;
  e.flag = flag;
  e.a1 = a1;
  e.a2 = a2;
  e.a3 = a3;
  return e;
}

SceneText MakeText(const std::string& bytes) {
  SceneText t = {};
  std::memcpy(t.bytes, bytes.data(), bytes.size() < 96 ? bytes.size() : 96);
  return t;
}

LightRecord MakeLight(uint32_t x, uint32_t y, uint32_t radius, uint32_t intensity, uint32_t type,
                      uint32_t flags, uint32_t colour, uint32_t fadeStep) {
  LightRecord l = {};
  l.x = x;
  l.y = y;
  l.radius = radius;
  l.baseIntensity = intensity;
  // One argument sets both intensities; a test that needs them to differ changes currentIntensity
  // on the returned record.
  l.currentIntensity = intensity;
  l.type = type;
  l.flags = flags;
  l.colour = colour;
  l.fadeStep = fadeStep;
  return l;
}

namespace {

// The thresholds add up: version 3 has portals but no scene and no lighting, version 4 adds the
// scene, version 5 has everything.
bool HasPortals(const TestLevel& s) { return s.version >= 2; }
bool HasScene(const TestLevel& s) { return s.version >= 4; }
bool HasLighting(const TestLevel& s) { return s.version >= 5; }

// Overwrites bytes in place, low byte first, so out must already reach at + 2: 0x1234 is stored as
// 34 12.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Copies the object's memory as it stands, so T must hold no pointers. The lightmap's plain
// integers come through here too and take the host's byte order.
template <typename T>
void Append(std::vector<uint8_t>& out, const T& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  out.insert(out.end(), p, p + sizeof(T));  // records are packed little-endian structs
}

}  // namespace

// Each offset is the one before plus that section's size, so an absent section shares its offset
// with the next. Version 1 with two entities gives map 38, entities 1062, and 1110 for everything
// from portals to end.
LevelLayout LayoutOf(const TestLevel& s) {
  LevelLayout l = {};
  l.map = 38;
  l.entities = l.map + 1024;
  l.portals = l.entities + 24 * s.entities.size();
  l.events = l.portals + (HasPortals(s) ? 42 * s.portals.size() : 0);
  l.texts = l.events + (HasScene(s) ? 16 * s.events.size() : 0);
  l.lighting = l.texts + (HasScene(s) ? 96 * s.texts.size() : 0);
  l.lights = l.lighting + (HasLighting(s) ? 32 : 0);
  l.lightmap = l.lights + (HasLighting(s) ? 40 * s.lights.size() : 0);
  l.end = l.lightmap + (HasLighting(s) ? 4096 : 0);
  return l;
}

std::vector<uint8_t> BuildLevelBytes(const TestLevel& s) {
  std::vector<uint8_t> out(38, 0);
  std::memcpy(out.data(), s.magic, 4);
  Put16(out, 4, s.version);
  Put16(out, 6, s.width);
  Put16(out, 8, s.height);
  Put16(out, 10, s.startX);
  Put16(out, 12, s.startY);
  Put16(out, 14, s.startAngle);
  // A forced count changes only this header field. The section below still holds the whole vector,
  // so header and data can be made to disagree.
  Put16(out, 16, s.entityCount.value_or(static_cast<uint16_t>(s.entities.size())));
  Put32(out, 18, s.ceilingColour);
  Put32(out, 22, s.floorColour);
  // Without a forced value the count is 0 when the version has no portals, even if the vector is
  // filled, which agrees with the section being skipped below.
  Put16(out, 26, s.portalCount.value_or(HasPortals(s) ? static_cast<uint16_t>(s.portals.size()) : 0));
  Put16(out, 28, s.eventCount.value_or(HasScene(s) ? static_cast<uint16_t>(s.events.size()) : 0));
  Put16(out, 30, s.textCount.value_or(HasScene(s) ? static_cast<uint16_t>(s.texts.size()) : 0));
  Put16(out, 32, s.sceneFlags);
  Put16(out, 34, s.lightCount.value_or(HasLighting(s) ? static_cast<uint16_t>(s.lights.size()) : 0));
  Put16(out, 36, s.reserved);

  out.insert(out.end(), s.map, s.map + kMapCells);
  for (const EntityRecord& e : s.entities) Append(out, e);
  if (HasPortals(s))
    for (const PortalRecord& p : s.portals) Append(out, p);
  if (HasScene(s)) {
    for (const SceneEvent& e : s.events) Append(out, e);
    for (const SceneText& t : s.texts) Append(out, t);
  }
  if (HasLighting(s)) {
    Append(out, s.lighting);
    for (const LightRecord& l : s.lights) Append(out, l);
    for (uint32_t c : s.lightmap) Append(out, c);
  }

  out.insert(out.end(), s.trailing.begin(), s.trailing.end());
  // Trailing bytes are already in place, so the cut takes them first: 10 trailing bytes and a
  // truncate of 4 leave 6. A cut as long as the file or longer gives an empty file.
  out.resize(out.size() > s.truncate ? out.size() - s.truncate : 0);
  // Offsets refer to the file after the cut. A patch past its end is dropped instead of growing
  // the file, and for a repeated offset the last patch wins.
  for (const auto& [offset, byte] : s.patches)
    if (offset < out.size()) out[offset] = byte;
  return out;
}

void WriteLevel(const ScopedWorkDir& dir, const std::string& relative, const TestLevel& spec) {
  dir.WriteFile(relative, BuildLevelBytes(spec));
}
