// Level files: path rules, then the reading steps – read the header and the
// sections into the staging buffers and validate them. Nothing here touches
// the live state: app/level_start commits an accepted file, module by module.
// The reason of a rejection is kept for the level checker only.
#include "world/level_loader.h"

#include "app/engine_state.h"
#include "platform/platform.h"
#include "world/level_fields.h"
#include "world/tile_codes.h"

const char kDefaultLevelPath[] = "assets\\map.dat";

namespace {

constexpr int kMaxPathChars = 258;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ---- Reading -------------------------------------------------------------------------

int ReadExactly(PlatformHandle file, void* buffer, uint32_t count) {
  if (count == 0) return 1;
  uint32_t done = 0;
  return PlatformReadFile(file, buffer, count, &done) && done == count;
}

// Reads the header into staging and checks its own fields.
int ReadHeader(PlatformHandle file, LevelCounts& c, LevelLoadReport* report) {
  LevelHeader& h = gEngine.staging.header;
  auto fail = [&]() {
    ReasonWriter w = Reason(report);
    w.Text("header: ");
    return w;
  };
  if (!ReadExactly(file, &h, sizeof h)) {
    fail().Text("file shorter than ").Number(kLevelHeaderBytes).Text(" bytes");
    return 0;
  }
  if (h.magic[0] != 'M' || h.magic[1] != 'R' || h.magic[2] != 'L' || h.magic[3] != 'V') {
    fail().Text("magic is not MRLV");
    return 0;
  }
  c.version = h.version;
  const uint32_t cells = FieldRange(kFieldStartCell).max + 1;
  if (c.version < kLevelVersionFirst || c.version > kLevelVersionLast) {
    fail().Text("version outside ").Number(kLevelVersionFirst).Text(" to ").Number(kLevelVersionLast);
    return 0;
  }
  if (h.width != kMapSide) { fail().Text("width is not ").Number(kMapSide); return 0; }
  if (h.height != kMapSide) { fail().Text("height is not ").Number(kMapSide); return 0; }
  if (h.startX >= cells) { fail().Text("start cell x not below ").Number(cells); return 0; }
  if (h.startY >= cells) { fail().Text("start cell y not below ").Number(cells); return 0; }
  if (!InFieldRange(kFieldAngle, h.startAngle)) {
    fail().Text("start angle above ").Number(FieldRange(kFieldAngle).max);
    return 0;
  }
  c.E = h.entityCount;
  if (c.E > kMaxEntities) { fail().Text("entity count above ").Number(kMaxEntities); return 0; }
  c.P = c.version >= 2 ? h.portalCount : 0;
  if (c.P > kMaxPortals) { fail().Text("portal count above ").Number(kMaxPortals); return 0; }
  if (c.version >= 4) {
    c.S = h.sceneEventCount;
    if (c.S > kMaxSceneEvents) { fail().Text("scene event count above ").Number(kMaxSceneEvents); return 0; }
    c.T = h.sceneTextCount;
    if (c.T > kMaxSceneTexts) { fail().Text("scene text count above ").Number(kMaxSceneTexts); return 0; }
    c.flags = h.sceneFlags;
  }
  if (c.version == 5) {
    if (h.reserved != 0) { fail().Text("reserved field is not 0"); return 0; }
    c.L = h.lightCount;
    if (c.L > kMaxLevelLights) { fail().Text("light count above ").Number(kMaxLevelLights); return 0; }
  }
  return 1;
}

// The size is compared in full: a file beyond 4 GiB must not pass by its low word.
int CheckFileSize(PlatformHandle file, const LevelCounts& c, LevelLoadReport* report) {
  const uint64_t expected = LevelFileSize(c.version, c.E, c.P, c.S, c.T, c.L);
  const uint64_t actual = PlatformFileSize(file);
  if (actual == expected) return 1;
  Reason(report).Text("file: size ").Number(actual).Text(" bytes, expected ").Number(expected);
  return 0;
}

// Reads every section after the header into staging. A level without
// lighting gets the built-in lighting header and the default lightmap.
int ReadSections(PlatformHandle file, const LevelCounts& c, LevelLoadReport* report) {
  LevelStaging& st = gEngine.staging;
  auto read = [&](void* buffer, uint64_t bytes, const char* section) {
    if (ReadExactly(file, buffer, static_cast<uint32_t>(bytes))) return 1;
    Reason(report).Text(section).Text(": read failed");
    return 0;
  };
  if (!read(st.map, kMapBytes, "map")) return 0;
  if (!read(st.entities, sizeof(EntityRecord) * c.E, "entities")) return 0;
  if (!read(st.portals, sizeof(PortalRecord) * c.P, "portals")) return 0;
  if (!read(st.sceneEvents, sizeof(SceneEvent) * c.S, "scene events")) return 0;
  if (!read(st.sceneTexts, sizeof(SceneText) * c.T, "scene texts")) return 0;
  st.lightingHeader = kDefaultLightingHeader;
  for (uint32_t& colour : st.lightmap) colour = kDefaultLightmapColour;
  if (c.version == 5) {
    if (!read(&st.lightingHeader, sizeof(LightingHeader), "lighting header")) return 0;
    if (!read(st.lights, sizeof(LightRecord) * c.L, "lights")) return 0;
    if (!read(st.lightmap, kLightmapBytes, "lightmap")) return 0;
  }
  return 1;
}

// Checks the staged sections in the order the rules are reported.
int ValidateSections(const LevelCounts& c, LevelLoadReport* report) {
  LevelStaging& st = gEngine.staging;
  if (c.version == 5) {
    if (!CheckLighting(&st.lightingHeader, st.lights, c.L, report)) return 0;
    if (!CheckLightmap(st.lightmap, report)) return 0;
  }
  if (!CheckSceneData(c.S, c.T, c.flags, st.sceneEvents, st.sceneTexts, st.map, c.P, report)) return 0;
  if (!CheckTileCodes(st.map, report)) return 0;
  if (c.version == 1) {
    // Version 1 stores positions as 16.16.
    for (uint32_t i = 0; i < c.E; ++i) {
      st.entities[i].x >>= 16;
      st.entities[i].y >>= 16;
    }
  }
  if (!CheckEntities(st.entities, c.E, report)) return 0;
  if (!CheckPortals(st.portals, c.P, st.map, report)) return 0;
  return CheckPortalTiles(st.map, st.portals, c.P, report);
}

// The header's start, or the caller's (a portal's destination) when startCx is not -1.
int ChooseStart(int32_t startCx, int32_t startCy, uint32_t startAngle, LevelStart& start,
                LevelLoadReport* report) {
  const LevelHeader& h = gEngine.staging.header;
  if (startCx == -1) {
    start = {h.startX, h.startY, h.startAngle};
  } else {
    start = {static_cast<uint32_t>(startCx), static_cast<uint32_t>(startCy), startAngle};
  }
  if (!InFieldRange(kFieldStartCell, start.cx) || !InFieldRange(kFieldStartCell, start.cy)) {
    Reason(report).Text("start: cell outside the grid");
    return 0;
  }
  if (!InFieldRange(kFieldAngle, start.angle)) {
    Reason(report).Text("start: angle above ").Number(FieldRange(kFieldAngle).max);
    return 0;
  }
  if (!IsStandableTile(gEngine.staging.map[CellIndex(static_cast<int32_t>(start.cx), static_cast<int32_t>(start.cy))])) {
    StandableTileCodes(Reason(report).Text("start: cell is not "));
    return 0;
  }
  return 1;
}

}  // namespace

// ---- Path rules and public validators ----------------------------------------------

int ResolveLevelPath(const char* name, char* out) {
  if (!name || !name[0]) name = kDefaultLevelPath;
  int keep = 0;
  if (name[1] == ':' || name[0] == '\\' || name[0] == '/') keep = 1;
  if (!keep) {
    static const char kAssets[] = "assets";
    int match = 1;
    for (int i = 0; i < 6 && match; ++i)
      if (LowerAscii(name[i]) != kAssets[i]) match = 0;  // stops at the name's zero
    if (match && (name[6] == '\\' || name[6] == '/')) keep = 1;
  }
  const char* prefix = keep ? "" : "assets\\";
  int len = 0;
  for (const char* p = prefix; *p; ++p) out[len++] = *p;
  for (const char* p = name; *p; ++p) {
    if (len >= kMaxPathChars) {
      out[0] = 0;
      return 0;
    }
    out[len++] = *p;
  }
  out[len] = 0;
  return 1;
}

int ValidatePortalName(const char* name) { return FileNameProblem(name, 32, ".dat") ? 0 : 1; }

int ValidateSoundName(const char* text) { return FileNameProblem(text, 64, ".wav") ? 0 : 1; }

int ValidateSceneData(uint32_t S, uint32_t T, uint32_t flags, const uint8_t* map, uint32_t P) {
  return CheckSceneData(S, T, flags, gEngine.staging.sceneEvents, gEngine.staging.sceneTexts, map, P, nullptr);
}

int ValidateLighting(const LightingHeader* header, const LightRecord* lights, uint32_t L) {
  return CheckLighting(header, lights, L, nullptr);
}

// ---- Reading -----------------------------------------------------------------------

int ReadLevel(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle, LevelLoadReport* report) {
  if (report) report->reason[0] = 0;
  LevelStaging& st = gEngine.staging;
  char path[260];
  if (!ResolveLevelPath(name, path)) {
    Reason(report).Text("path: longer than 258 characters");
    return 0;
  }
  PlatformHandle file = PlatformOpenFileForReading(path);
  if (file == kNoHandle) {
    Reason(report).Text("file: cannot be opened");
    return 0;
  }
  LevelCounts counts;
  LevelStart start;
  const int valid = ReadHeader(file, counts, report) && CheckFileSize(file, counts, report) &&
                    ReadSections(file, counts, report) && ValidateSections(counts, report) &&
                    ChooseStart(startCx, startCy, startAngle, start, report);
  PlatformCloseFile(file);
  if (!valid) return 0;
  st.counts = counts;
  st.start = start;
  for (int i = 0; i < 260; ++i) {
    st.path[i] = path[i];
    if (!path[i]) break;
  }
  return 1;
}
