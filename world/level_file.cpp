/*
 * Validates a level file in stages. The header check turns the raw header into counts, the size
 * check compares the file's length with what those counts imply, and the section list maps the
 * file's contents, in order, to their destinations in memory. Both later stages rely on counts
 * that passed the header check, since that is where the limits are enforced. A small reader serves
 * the same kind of data from a byte buffer.
 */
#include "world/level_file.h"

#include "world/level_fields.h"

LevelFileProblem CheckLevelHeader(const LevelHeader& h, LevelHeaderRules rules, LevelCounts& c,
                                  LevelLoadReport* report) {
  using P = LevelFileProblem;
  // Without kAll the start cell, start angle and reserved field go unchecked; magic, version, map
  // size and counts are checked under either rule.
  const bool all = rules == LevelHeaderRules::kAll;
  auto fail = [&]() {
    ReasonWriter w = Reason(report);
    w.Text("header: ");
    return w;
  };
  // Counts that the file's version does not have stay 0, so later code needs no version test for
  // them.
  c = LevelCounts{};
  if (h.magic[0] != 'M' || h.magic[1] != 'R' || h.magic[2] != 'L' || h.magic[3] != 'V') {
    fail().Text("magic is not MRLV");
    return P::kMagic;
  }
  c.version = h.version;
  if (c.version < kLevelVersionFirst || c.version > kLevelVersionLast) {
    fail().Text("version outside ").Number(kLevelVersionFirst).Text(" to ").Number(kLevelVersionLast);
    return P::kVersion;
  }
  if (h.width != kMapSide) { fail().Text("width is not ").Number(kMapSide); return P::kWidth; }
  if (h.height != kMapSide) { fail().Text("height is not ").Number(kMapSide); return P::kHeight; }
  const uint32_t cells = FieldRange(kFieldStartCell).max + 1;
  if (all && h.startX >= cells) { fail().Text("start cell x not below ").Number(cells); return P::kHeaderField; }
  if (all && h.startY >= cells) { fail().Text("start cell y not below ").Number(cells); return P::kHeaderField; }
  if (all && !InFieldRange(kFieldAngle, h.startAngle)) {
    fail().Text("start angle above ").Number(FieldRange(kFieldAngle).max);
    return P::kHeaderField;
  }
  // "<what> count above <limit>".
  auto above = [&](const char* what, uint32_t limit) {
    fail().Text(what).Text(" count above ").Number(limit);
    return P::kCount;
  };
  // Each count is stored before its limit is tested, so after a failure c may hold one that is too
  // large. Use c only when the result is kNone.
  c.E = h.entityCount;
  if (c.E > kMaxEntities) return above("entity", kMaxEntities);
  c.P = c.version >= 2 ? h.portalCount : 0;
  if (c.P > kMaxPortals) return above("portal", kMaxPortals);
  if (c.version >= 4) {
    c.S = h.sceneEventCount;
    if (c.S > kMaxSceneEvents) return above("scene event", kMaxSceneEvents);
    c.T = h.sceneTextCount;
    if (c.T > kMaxSceneTexts) return above("scene text", kMaxSceneTexts);
    c.flags = h.sceneFlags;
  }
  if (c.version == 5) {
    if (all && h.reserved != 0) { fail().Text("reserved field is not 0"); return P::kHeaderField; }
    c.L = h.lightCount;
    if (c.L > kMaxLevelLights) return above("light", kMaxLevelLights);
  }
  return P::kNone;
}

LevelFileProblem CheckLevelFileSize(const LevelCounts& c, uint64_t actual, LevelLoadReport* report) {
  // The match must be exact: trailing bytes are refused just like a truncated file.
  const uint64_t expected = LevelFileSize(c.version, c.E, c.P, c.S, c.T, c.L);
  if (actual == expected) return LevelFileProblem::kNone;
  Reason(report).Text("file: size ").Number(actual).Text(" bytes, expected ").Number(expected);
  return LevelFileProblem::kSize;
}

// Sections with a count of 0 are still listed, with 0 bytes, so versions below 5 give five entries
// and version 5 gives eight.
int LevelFileSections(const LevelCounts& c, LevelFileContents& into, LevelFileSection (&out)[kLevelFileSectionsMax]) {
  int n = 0;
  auto add = [&](const char* name, void* where, uint64_t bytes) {
    out[n++] = {name, where, static_cast<uint32_t>(bytes)};
  };
  add("map", into.map, kMapBytes);
  add("entities", into.entities, sizeof(EntityRecord) * c.E);
  add("portals", into.portals, sizeof(PortalRecord) * c.P);
  add("scene events", into.sceneEvents, sizeof(SceneEvent) * c.S);
  add("scene texts", into.sceneTexts, sizeof(SceneText) * c.T);
  // Defaults go in first. Below version 5 no section covers them and they stand; in version 5 the
  // entries added below point at the same memory, so what is read there replaces them.
  into.lightingHeader = kDefaultLightingHeader;
  for (uint32_t& colour : into.lightmap) colour = kDefaultLightmapColour;
  if (c.version == 5) {
    add("lighting header", &into.lightingHeader, sizeof(LightingHeader));
    add("lights", into.lights, sizeof(LightRecord) * c.L);
    add("lightmap", into.lightmap, kLightmapBytes);
  }
  return n;
}

int LevelBytesSource::Read(void* into, uint32_t count) {
  // Testing at first keeps size - at from wrapping, and comparing count with the remainder avoids
  // overflow in at + count. With size 100 and at 90, a read of 16 fails because only 10 bytes
  // remain, and nothing is copied or advanced.
  if (at > size || count > size - at) return 0;
  uint8_t* out = static_cast<uint8_t*>(into);
  for (uint32_t i = 0; i < count; ++i) out[i] = bytes[at + i];
  at += count;
  return 1;
}
