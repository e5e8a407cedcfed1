// Level files: path rules, then the reading steps – read the file by its
// layout (world/level_file.h) into the staging buffers and validate it.
// Nothing here touches the live state: app/level_start commits an accepted
// file, module by module.
// The reason of a rejection is kept for the level checker only.
#include "world/level_loader.h"

#include "app/engine_state.h"
#include "platform/platform.h"
#include "world/level_fields.h"
#include "world/tile_codes.h"

// Resolves a level name to a path, then runs a chain of steps in which the first failure writes
// the reason and stops the rest. The steps share one area, gEngine.staging, so a load that gets as
// far as reading overwrites what the load before it left there. ReadHeader must come first: the
// counts it bounds size the file check, the section reads and the rule checks. The start place
// comes last, because it is tested against the staged map.
const char kDefaultLevelPath[] = "assets\\map.dat";

namespace {

// With the terminating zero a full path takes 259 bytes, which fits the 260-byte buffer callers
// pass to ResolveLevelPath.
constexpr int kMaxPathChars = 258;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The level file as ReadLevelFile's source, read through the platform layer.
struct PlatformFileSource {
  PlatformHandle file;

  int Read(void* buffer, uint32_t count) {
    uint32_t done = 0;
    return PlatformReadFile(file, buffer, count, &done) && done == count;
  }
  uint64_t Size() { return PlatformFileSize(file); }
};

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
      st.entities[i].x = EntityPositionInWorldUnits(c.version, st.entities[i].x);
      st.entities[i].y = EntityPositionInWorldUnits(c.version, st.entities[i].y);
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
    // name[6] is read only after six matching letters, so it lies within the string.
    // "Assets/a.dat" is kept, while "assets2.dat" becomes "assets\assets2.dat".
    if (match && (name[6] == '\\' || name[6] == '/')) keep = 1;
  }
  const char* prefix = keep ? "" : "assets\\";
  int len = 0;
  for (const char* p = prefix; *p; ++p) out[len++] = *p;
  for (const char* p = name; *p; ++p) {
    // Tested before the write, so len stays within the limit. The prefix counts too, which leaves
    // 251 characters for a name that gets it. On failure out is an empty string.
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

// Events and texts are taken from staging, so the caller must have put them there; the map and the
// portal count are the caller's own.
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
  PlatformFileSource source{file};
  const int valid = ReadLevelFile(source, LevelHeaderRules::kAll, st, counts, report) == LevelFileProblem::kNone &&
                    ValidateSections(counts, report) && ChooseStart(startCx, startCy, startAngle, start, report);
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
