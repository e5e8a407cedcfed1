// Level files: path rules, validation of the whole file into the staging
// buffers, then one commit into the live level. A rejected file changes no
// live state. The reason of a rejection is kept for the level checker only.
#include "world/level_loader.h"

#include "app/engine_state.h"
#include "game/entities.h"
#include "lighting/light_state.h"
#include "platform/platform.h"
#include "scene/scene_player.h"
#include "world/map_grid.h"

const char kDefaultLevelPath[] = "assets\\map.dat";

namespace {

constexpr int kMaxPathChars = 258;

// ---- Rejection reasons ------------------------------------------------------

// Builds "<section> <index>: <rule>" into a report, without the C library's
// formatting, so that the engine stays free of locale and heap.
struct ReasonWriter {
  LevelLoadReport* report;
  uint32_t len = 0;

  ReasonWriter& Text(const char* s) {
    if (!report) return *this;
    while (*s && len + 1 < sizeof report->reason) report->reason[len++] = *s++;
    report->reason[len] = 0;
    return *this;
  }
  ReasonWriter& Number(uint64_t v) {
    char digits[21];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    char s[21];
    for (int i = 0; i < n; ++i) s[i] = digits[n - 1 - i];
    s[n] = 0;
    return Text(s);
  }
  ReasonWriter& Hex(uint32_t v) {
    char s[11] = "0x";
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 8; ++i) s[2 + i] = kHex[(v >> (28 - 4 * i)) & 15];
    s[10] = 0;
    return Text(s);
  }
};

ReasonWriter Reason(LevelLoadReport* report) {
  if (report) report->reason[0] = 0;
  return ReasonWriter{report};
}

// Starts "<section> <index>: " for a record.
ReasonWriter RecordReason(LevelLoadReport* report, const char* section, uint32_t index) {
  ReasonWriter w = Reason(report);
  w.Text(section).Text(" ").Number(index).Text(": ");
  return w;
}

// ---- Names ---------------------------------------------------------------------

int IsForbiddenNameChar(uint8_t b) {
  if (b < 0x20 || b >= 0x7F) return 1;
  switch (b) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return 1;
    default:
      return 0;
  }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Checks a plain file name in a field of fieldSize bytes ending in ext
// (lower case, four characters). Returns null when acceptable, else the
// broken rule, worded to follow "target name " or "sound name ".
const char* FileNameProblem(const char* field, int fieldSize, const char* ext) {
  for (int i = 0; i < fieldSize; ++i) {
    const uint8_t b = static_cast<uint8_t>(field[i]);
    if (b == 0) {
      // The first zero ends the name; bytes after it are not part of it.
      if (i < 5) return "must be at least 5 characters";
      for (int k = 0; k < 4; ++k)
        if (LowerAscii(field[i - 4 + k]) != ext[k]) return ext[1] == 'd' ? "must end in .dat" : "must end in .wav";
      return nullptr;
    }
    if (IsForbiddenNameChar(b)) return "holds a character that is not allowed";
  }
  return "has no terminating zero";
}

// ---- Scene data ----------------------------------------------------------------

const char* SceneTextProblem(const SceneText& text) {
  for (int i = 0; i < 96; ++i) {
    const uint8_t b = static_cast<uint8_t>(text.bytes[i]);
    if (b == 0) return nullptr;
    if (b < 0x20 && b != 0x0A) return "control byte other than line break";
  }
  return "no terminating zero within 96 bytes";
}

int IsOpenCode(uint8_t code) { return code == kTileEmpty || code == kTileOpenDoor || code == kTilePortal; }

int CheckSceneData(uint32_t S, uint32_t T, uint32_t flags, const uint8_t* map, uint32_t P,
                   LevelLoadReport* report) {
  if (S > 128) { Reason(report).Text("header: scene event count above 128"); return 0; }
  if (T > 32) { Reason(report).Text("header: scene text count above 32"); return 0; }
  if (flags & ~1u) { Reason(report).Text("header: scene flags other than bit 0 set"); return 0; }

  const SceneText* texts = gEngine.staging.sceneTexts;
  for (uint32_t t = 0; t < T; ++t) {
    if (const char* problem = SceneTextProblem(texts[t])) {
      RecordReason(report, "scene text", t).Text(problem);
      return 0;
    }
  }

  uint32_t previousTick = 0;
  for (uint32_t i = 0; i < S; ++i) {
    const SceneEvent& e = gEngine.staging.sceneEvents[i];
    auto fail = [&](const char* rule) {
      RecordReason(report, "scene event", i).Text(rule);
      return 0;
    };
    if (e.tick < previousTick) return fail("tick smaller than the previous event's");
    if (e.opcode > 8) return fail("opcode above 8");
    if (e.flag != 0 && !(e.opcode == kScenePlaySound && e.flag == 1)) return fail("flag not allowed");
    uint32_t duration = 0;
    switch (e.opcode) {
      case kSceneEnd:
        if (i != S - 1) return fail("end event is not the last event");
        break;
      case kSceneWait:
        if (e.a1 > 3600) return fail("wait above 3600 frames");
        duration = e.a1;
        break;
      case kSceneMoveCamera:
        if (e.a1 >= 2048 || e.a2 >= 2048) return fail("camera position outside the grid");
        if (!IsOpenCode(map[(e.a2 >> 6) * 32 + (e.a1 >> 6)]))
          return fail("camera position in a cell that is not 0, 6 or 10");
        if (e.a3 > 3600) return fail("move above 3600 frames");
        duration = e.a3;
        break;
      case kSceneTurnCamera:
        if (e.a1 > 511) return fail("angle above 511");
        if (e.a2 > 3600) return fail("turn above 3600 frames");
        duration = e.a2;
        break;
      case kSceneShowText:
        if (e.a1 >= T) return fail("subtitle text index not below the text count");
        if (e.a2 > 3600) return fail("subtitle above 3600 frames");
        duration = e.a2;
        break;
      case kSceneHideText:
        break;
      case kScenePlaySound:
        if (e.a1 != 0xFFFFFFFFu) {
          if (e.a1 >= T) return fail("sound text index not below the text count");
          if (const char* problem = FileNameProblem(texts[e.a1].bytes, 64, ".wav")) {
            RecordReason(report, "scene event", i).Text("sound name in text ").Number(e.a1).Text(" ").Text(problem);
            return 0;
          }
        }
        break;
      case kSceneFade:
        if (e.a1 > 16) return fail("fade level above 16");
        if (e.a2 > 3600) return fail("fade above 3600 frames");
        duration = e.a2;
        break;
      case kSceneUsePortal:
        if (e.a1 >= P) return fail("portal index not below the portal count");
        break;
    }
    if (static_cast<uint32_t>(e.tick) + duration > 65535u) return fail("tick plus duration above 65535");
    previousTick = e.tick;
  }
  if (S != 0 && gEngine.staging.sceneEvents[S - 1].opcode != kSceneEnd) {
    RecordReason(report, "scene event", S - 1).Text("last event is not an end event");
    return 0;
  }
  return 1;
}

// ---- Lighting ------------------------------------------------------------------

int CheckLighting(const LightingHeader* h, const LightRecord* lights, uint32_t L,
                  LevelLoadReport* report) {
  auto header = [&](const char* rule) {
    Reason(report).Text("lighting header: ").Text(rule);
    return 0;
  };
  if (h->mode > 2) return header("lighting mode above 2");
  if (h->ambient > 255) return header("ambient level above 255");
  if (h->flashlightOn > 1) return header("flashlight on is not 0 or 1");
  if (h->flashlightRange < 32 || h->flashlightRange > 2048) return header("flashlight range outside 32 to 2048");
  if (h->flashlightIntensity > 255) return header("flashlight intensity above 255");
  if (h->flashlightCone < 1 || h->flashlightCone > 96) return header("flashlight cone outside 1 to 96");
  if (h->formatWord != 1) return header("format word is not 1");
  if (h->reserved != 0) return header("reserved word is not 0");
  if (L > 13) { Reason(report).Text("header: light count above 13"); return 0; }
  for (uint32_t i = 0; i < L; ++i) {
    const LightRecord& l = lights[i];
    const char* rule = nullptr;
    if (l.x >= 2048) rule = "x not below 2048";
    else if (l.y >= 2048) rule = "y not below 2048";
    else if (l.radius < 1 || l.radius > 2048) rule = "radius outside 1 to 2048";
    else if (l.baseIntensity > 255) rule = "base intensity above 255";
    else if (l.currentIntensity > 255) rule = "current intensity above 255";
    else if (l.type != kLightStatic && l.type != kLightSteady && l.type != kLightPulse) rule = "type is not 0, 1 or 4";
    else if (l.flags > 7) rule = "flags above 7";
    else if (l.colour > 0xFFFFFF) rule = "colour above 0xFFFFFF";
    if (rule) {
      RecordReason(report, "light", i).Text(rule);
      return 0;
    }
  }
  return 1;
}

// ---- File reading --------------------------------------------------------------

int ReadExactly(PlatformHandle file, void* buffer, uint32_t count) {
  if (count == 0) return 1;
  uint32_t done = 0;
  return PlatformReadFile(file, buffer, count, &done) && done == count;
}

// Rejects with the file closed.
int Reject(PlatformHandle file) {
  PlatformCloseFile(file);
  return 0;
}

}  // namespace

// ---- Public validators -------------------------------------------------------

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
  return CheckSceneData(S, T, flags, map, P, nullptr);
}

int ValidateLighting(const LightingHeader* header, const LightRecord* lights, uint32_t L) {
  return CheckLighting(header, lights, L, nullptr);
}

// ---- Loading -----------------------------------------------------------------------

int LoadLevel(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle) {
  return LoadLevelReported(name, startCx, startCy, startAngle, nullptr, 1);
}

int LoadLevelReported(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle,
                      LevelLoadReport* report, int commit) {
  if (report) report->reason[0] = 0;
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

  LevelStaging& st = gEngine.staging;
  LevelHeader& h = st.header;
  auto headerFail = [&](const char* rule) {
    Reason(report).Text("header: ").Text(rule);
    return Reject(file);
  };
  if (!ReadExactly(file, &h, sizeof h)) return headerFail("file shorter than 38 bytes");
  if (h.magic[0] != 'M' || h.magic[1] != 'R' || h.magic[2] != 'L' || h.magic[3] != 'V')
    return headerFail("magic is not MRLV");
  const uint32_t version = h.version;
  if (version < 1 || version > 5) return headerFail("version outside 1 to 5");
  if (h.width != 32) return headerFail("width is not 32");
  if (h.height != 32) return headerFail("height is not 32");
  if (h.startX >= 32) return headerFail("start cell x not below 32");
  if (h.startY >= 32) return headerFail("start cell y not below 32");
  if (h.startAngle > 511) return headerFail("start angle above 511");
  const uint32_t E = h.entityCount;
  if (E > 32) return headerFail("entity count above 32");
  const uint32_t P = version >= 2 ? h.portalCount : 0;
  if (P > 16) return headerFail("portal count above 16");
  uint32_t S = 0, T = 0, flags = 0, L = 0;
  if (version >= 4) {
    S = h.sceneEventCount;
    if (S > 128) return headerFail("scene event count above 128");
    T = h.sceneTextCount;
    if (T > 32) return headerFail("scene text count above 32");
    flags = h.sceneFlags;
  }
  if (version == 5) {
    if (h.reserved != 0) return headerFail("reserved field is not 0");
    L = h.lightCount;
    if (L > 13) return headerFail("light count above 13");
  }

  // The size is compared in full: a file beyond 4 GiB must not pass by its low word.
  uint64_t expected = 38u + 1024u + 24u * E + 42u * P + 16u * S + 96u * T;
  if (version == 5) expected += 32u + 40u * L + 4096u;
  const uint64_t actual = PlatformFileSize(file);
  if (actual != expected) {
    Reason(report).Text("file: size ").Number(actual).Text(" bytes, expected ").Number(expected);
    return Reject(file);
  }

  auto readFail = [&](const char* section) {
    Reason(report).Text(section).Text(": read failed");
    return Reject(file);
  };
  if (!ReadExactly(file, st.map, 1024)) return readFail("map");
  if (!ReadExactly(file, st.entities, 24u * E)) return readFail("entities");
  if (!ReadExactly(file, st.portals, 42u * P)) return readFail("portals");
  if (!ReadExactly(file, st.sceneEvents, 16u * S)) return readFail("scene events");
  if (!ReadExactly(file, st.sceneTexts, 96u * T)) return readFail("scene texts");

  st.lightingHeader = BuiltInLightingHeader;
  for (uint32_t& c : st.lightmap) c = kDefaultLightmapColour;
  if (version == 5) {
    if (!ReadExactly(file, &st.lightingHeader, 32)) return readFail("lighting header");
    if (!ReadExactly(file, st.lights, 40u * L)) return readFail("lights");
    if (!ReadExactly(file, st.lightmap, 4096)) return readFail("lightmap");
    if (!CheckLighting(&st.lightingHeader, st.lights, L, report)) return Reject(file);
    for (uint32_t i = 0; i < 1024; ++i) {
      if (st.lightmap[i] > 0xFFFFFF) {
        RecordReason(report, "lightmap cell", i).Text("colour above 0xFFFFFF");
        return Reject(file);
      }
    }
  }

  if (!CheckSceneData(S, T, flags, st.map, P, report)) return Reject(file);

  for (uint32_t i = 0; i < 1024; ++i) {
    if (st.map[i] > 15) {
      RecordReason(report, "map cell", i).Text("tile code ").Number(st.map[i]).Text(" above 15");
      return Reject(file);
    }
  }

  for (uint32_t i = 0; i < E; ++i) {
    EntityRecord& e = st.entities[i];
    if (version == 1) {
      // Version 1 stores positions as 16.16.
      e.x >>= 16;
      e.y >>= 16;
    }
    const char* rule = nullptr;
    if (e.x < 0 || e.x > 2047) rule = "x outside 0 to 2047";
    else if (e.y < 0 || e.y > 2047) rule = "y outside 0 to 2047";
    else if (e.texture >= 16) rule = "texture not below 16";
    else if (e.scale > 0x100000) rule = "scale above 0x100000";
    if (rule) {
      RecordReason(report, "entity", i).Text(rule);
      return Reject(file);
    }
  }

  for (uint32_t i = 0; i < P; ++i) {
    const PortalRecord& p = st.portals[i];
    const char* rule = nullptr;
    const char* nameRule = nullptr;
    if (p.cellX >= 32 || p.cellY >= 32) rule = "cell outside the grid";
    else if (p.destX >= 32 || p.destY >= 32) rule = "destination cell outside the grid";
    else if (p.destAngle > 511) rule = "destination angle above 511";
    else if (p.fade > 1) rule = "fade flag is not 0 or 1";
    else if (const char* problem = FileNameProblem(p.targetName, 32, ".dat")) nameRule = problem;
    else if (!IsOpenCode(st.map[p.cellY * 32 + p.cellX])) rule = "cell is not 0, 6 or 10";
    else {
      for (uint32_t k = 0; k < i; ++k)
        if (st.portals[k].cellX == p.cellX && st.portals[k].cellY == p.cellY) rule = "cell of an earlier portal";
    }
    if (nameRule) {
      RecordReason(report, "portal", i).Text("target name ").Text(nameRule);
      return Reject(file);
    }
    if (rule) {
      RecordReason(report, "portal", i).Text(rule);
      return Reject(file);
    }
  }

  for (uint32_t i = 0; i < 1024; ++i) {
    if (st.map[i] != kTilePortal) continue;
    uint32_t k = 0;
    while (k < P && static_cast<uint32_t>(st.portals[k].cellY) * 32 + st.portals[k].cellX != i) ++k;
    if (k == P) {
      RecordReason(report, "map cell", i).Text("portal tile without a portal record");
      return Reject(file);
    }
  }

  uint32_t sx, sy, sa;
  if (startCx == -1) {
    sx = h.startX;
    sy = h.startY;
    sa = h.startAngle;
  } else {
    sx = static_cast<uint32_t>(startCx);
    sy = static_cast<uint32_t>(startCy);
    sa = startAngle;
  }
  if (sx >= 32 || sy >= 32) {
    Reason(report).Text("start: cell outside the grid");
    return Reject(file);
  }
  if (sa > 511) {
    Reason(report).Text("start: angle above 511");
    return Reject(file);
  }
  if (!IsOpenCode(st.map[sy * 32 + sx])) {
    Reason(report).Text("start: cell is not 0, 6 or 10");
    return Reject(file);
  }

  PlatformCloseFile(file);
  if (!commit) return 1;

  StopScene();
  for (uint32_t i = 0; i < S; ++i) gEngine.sceneTables.events[i] = st.sceneEvents[i];
  for (uint32_t i = 0; i < T; ++i) gEngine.sceneTables.texts[i] = st.sceneTexts[i];
  gEngine.scene.eventCount = static_cast<int32_t>(S);
  gEngine.scene.textCount = static_cast<int32_t>(T);
  gEngine.scene.sceneFlags = static_cast<int32_t>(flags);
  gEngine.scene.autostart = static_cast<int32_t>(flags & 1);
  for (uint32_t i = 0; i < 1024; ++i) gEngine.world.grid.cells[i] = st.map[i];
  for (uint32_t i = 0; i < E; ++i) gEngine.entities.records[i] = st.entities[i];
  for (uint32_t i = 0; i < P; ++i) gEngine.portals.records[i] = st.portals[i];
  gEngine.entities.count = static_cast<int32_t>(E);
  gEngine.transition.portalCount = static_cast<int32_t>(P);
  gEngine.world.ceilingColour = h.ceilingColour & 0xFFFFFF;
  gEngine.world.floorColour = h.floorColour & 0xFFFFFF;
  gEngine.transition.lastCell = static_cast<int32_t>(sy * 32 + sx);
  gEngine.player.x = static_cast<int32_t>(sx * 64 + 32);
  gEngine.player.y = static_cast<int32_t>(sy * 64 + 32);
  gEngine.player.angle = static_cast<int32_t>(sa);
  gEngine.transition.cannotLoadTimer = 0;
  ApplyLevelLighting(&st.lightingHeader, st.lights, L, st.lightmap);
  for (int i = 0; i < 260; ++i) {
    gEngine.world.levelPath[i] = path[i];
    if (!path[i]) break;
  }
  return 1;
}

int LoadStartLevel() {
  const char* name = gEngine.LaunchLevelPath[0] ? gEngine.LaunchLevelPath : kDefaultLevelPath;
  const int loaded = LoadLevel(name, -1, -1, 0);
  if (!loaded) BuildDefaultLevel();
  ResetEntityState();
  return loaded;
}
