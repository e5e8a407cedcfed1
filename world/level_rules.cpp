// The rules of a level's records. The numbers come from the tables of
// fields, tiles and light types, so a reason always names the range the
// check used.
#include "world/level_rules.h"

#include "app/angle_tables.h"
#include "world/level_fields.h"
#include "world/scene_opcodes.h"
#include "world/tile_codes.h"

namespace {

// "A, B or C": the numbers below count for which allowed() holds.
template <typename Allowed>
ReasonWriter Alternatives(ReasonWriter w, uint32_t count, Allowed allowed) {
  // The total is counted first so that the second pass knows which number is the last. With 0, 1
  // and 4 allowed, total is 3: before 1, written + 1 is 2 and gives ", "; before 4 it is 3 and
  // gives " or ", so the result is "0, 1 or 4".
  uint32_t total = 0;
  for (uint32_t v = 0; v < count; ++v) total += allowed(v) ? 1 : 0;
  uint32_t written = 0;
  for (uint32_t v = 0; v < count; ++v) {
    if (!allowed(v)) continue;
    if (written > 0) w.Text(written + 1 == total ? " or " : ", ");
    w.Number(v);
    ++written;
  }
  return w;
}

// "<what> above MAX" for a field whose range starts at 0.
ReasonWriter Above(ReasonWriter w, const char* what, LevelField f) {
  return w.Text(what).Text(" above ").Number(FieldRange(f).max);
}
// "<what> outside MIN to MAX".
ReasonWriter Outside(ReasonWriter w, const char* what, LevelField f) {
  return w.Text(what).Text(" outside ").Number(FieldRange(f).min).Text(" to ").Number(FieldRange(f).max);
}
// "<what> is not MIN or MAX" for a field of two values.
ReasonWriter NotEither(ReasonWriter w, const char* what, LevelField f) {
  return w.Text(what).Text(" is not ").Number(FieldRange(f).min).Text(" or ").Number(FieldRange(f).max);
}

// Only bytes 0x20 to 0x7E can pass, a space among them. Refusing separators and the colon keeps a
// name free of folders and drives. The parameter is unsigned so that bytes from 0x80 up compare as
// large, not negative.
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

// Returns null for a good text, else the words for the reason. An empty text passes, and so do
// bytes from 0x80 up, which Windows-1251 uses for letters. Bytes after the first zero are not
// looked at.
const char* SceneTextProblem(const SceneText& text) {
  for (int i = 0; i < 96; ++i) {
    const uint8_t b = static_cast<uint8_t>(text.bytes[i]);
    if (b == 0) return nullptr;
    if (b < 0x20 && b != 0x0A) return "control byte other than line break";
  }
  return "no terminating zero within 96 bytes";
}

// Takes world positions, not cells. The map index is not checked here, so callers test both
// positions against their range first.
int StandableAt(const uint8_t* map, uint32_t x, uint32_t y) { return IsStandableTile(map[CellIndex(CellOf(x), CellOf(y))]); }

}  // namespace

ReasonWriter StandableTileCodes(ReasonWriter w) {
  // The words come from the same predicate that the checks use, so the list follows the tile table
  // when it changes.
  return Alternatives(w, kTileCodeCount, [](uint32_t code) { return IsStandableTile(code); });
}

// ---- Names -----------------------------------------------------------------------

const char* FileNameProblem(const char* field, int fieldSize, const char* ext) {
  // The longest name is one byte shorter than the field: 31 characters in a portal's 32 bytes, 63
  // in the 64 bytes of a sound name.
  for (int i = 0; i < fieldSize; ++i) {
    const uint8_t b = static_cast<uint8_t>(field[i]);
    if (b == 0) {
      // The first zero ends the name; bytes after it are not part of it.
      if (i < 5) return "must be at least 5 characters";
      // Compares the last four characters without regard to case. In "a.DAT" the zero is at i = 5,
      // so field[1] to field[4] are compared; the length test above keeps i - 4 from going
      // negative. Only the field is lowered, so ext must be given in lower case, and its second
      // letter picks the wording, which knows just .dat and .wav.
      for (int k = 0; k < 4; ++k)
        if (LowerAscii(field[i - 4 + k]) != ext[k]) return ext[1] == 'd' ? "must end in .dat" : "must end in .wav";
      return nullptr;
    }
    if (IsForbiddenNameChar(b)) return "holds a character that is not allowed";
  }
  return "has no terminating zero";
}

// ---- Scene data ------------------------------------------------------------------

int CheckSceneData(uint32_t S, uint32_t T, uint32_t flags, const SceneEvent* events, const SceneText* texts,
                   const uint8_t* map, uint32_t P, LevelLoadReport* report) {
  // The counts are tested before the loops because these index the arrays by them; the staging
  // buffers hold 128 events and 32 texts. A count equal to its limit passes.
  if (S > kMaxSceneEvents) {
    Reason(report).Text("header: scene event count above ").Number(kMaxSceneEvents);
    return 0;
  }
  if (T > kMaxSceneTexts) {
    Reason(report).Text("header: scene text count above ").Number(kMaxSceneTexts);
    return 0;
  }
  if (flags & ~1u) { Reason(report).Text("header: scene flags other than bit 0 set"); return 0; }

  // Texts come before events, so a bad text is reported first, and a text that no event uses must
  // still be well formed.
  for (uint32_t t = 0; t < T; ++t) {
    if (const char* problem = SceneTextProblem(texts[t])) {
      RecordReason(report, "scene text", t).Text(problem);
      return 0;
    }
  }

  const uint32_t maxFrames = FieldRange(kFieldSceneFrames).max;
  // Starting at 0 lets the first event have any tick. Ticks may repeat but not fall: 10, 10, 20
  // passes, while 10, 5 fails at the second event.
  uint32_t previousTick = 0;
  for (uint32_t i = 0; i < S; ++i) {
    const SceneEvent& e = events[i];
    // Returning 0 here lets a rule be reported and the check be left in one statement.
    auto fail = [&](const char* rule) {
      RecordReason(report, "scene event", i).Text(rule);
      return 0;
    };
    // "<what> above 3600 frames".
    auto tooLong = [&](const char* what) {
      RecordReason(report, "scene event", i).Text(what).Text(" above ").Number(maxFrames).Text(" frames");
      return 0;
    };
    if (e.tick < previousTick) return fail("tick smaller than the previous event's");
    // The opcode has to be bounded here because it indexes kSceneOpcodeTable further down.
    if (e.opcode > kSceneLastOpcode) {
      RecordReason(report, "scene event", i).Text("opcode above ").Number(kSceneLastOpcode);
      return 0;
    }
    // The flag must be 0, except that a play-sound event may also have 1.
    if (e.flag != 0 && !(e.opcode == kScenePlaySound && e.flag == 1)) return fail("flag not allowed");
    switch (e.opcode) {
      case kSceneEnd:
        // Together with the test after the loop, this means that a scene with events has exactly
        // one end event, in last place. S - 1 cannot wrap here, as the loop runs only when S is at
        // least 1.
        if (i != S - 1) return fail("end event is not the last event");
        break;
      case kSceneMoveCamera: {
        // The range test must stay ahead of StandableAt, which turns the position into a map
        // index.
        if (!InFieldRange(kFieldWorldPosition, e.a1) || !InFieldRange(kFieldWorldPosition, e.a2))
          return fail("camera position outside the grid");
        if (!StandableAt(map, e.a1, e.a2)) {
          StandableTileCodes(RecordReason(report, "scene event", i).Text("camera position in a cell that is not "));
          return 0;
        }
        break;
      }
      case kSceneTurnCamera: {
        if (!InFieldRange(kFieldAngle, e.a1)) {
          Above(RecordReason(report, "scene event", i), "angle", kFieldAngle);
          return 0;
        }
        break;
      }
      case kSceneShowText:
        // With no texts in the level T is 0, and no index passes.
        if (e.a1 >= T) return fail("subtitle text index not below the text count");
        break;
      case kSceneHideText:
        break;
      case kScenePlaySound:
        // The stop value is not a text index, so it is singled out before a1 is compared with T or
        // used to pick a text.
        if (e.a1 != kSceneStopSound) {
          if (e.a1 >= T) return fail("sound text index not below the text count");
          // A scene text has 96 bytes, but a sound name must end within the first 64. The index
          // test above has to come first, since a1 picks the text read here.
          if (const char* problem = FileNameProblem(texts[e.a1].bytes, 64, ".wav")) {
            RecordReason(report, "scene event", i).Text("sound name in text ").Number(e.a1).Text(" ").Text(problem);
            return 0;
          }
        }
        break;
      case kSceneFade: {
        if (!InFieldRange(kFieldFadeLevel, e.a1)) {
          Above(RecordReason(report, "scene event", i), "fade level", kFieldFadeLevel);
          return 0;
        }
        break;
      }
      case kSceneUsePortal:
        if (e.a1 >= P) return fail("portal index not below the portal count");
        break;
      default:
        break;
    }
    // The argument that lasts, after the opcode's own rules.
    const uint32_t duration = SceneEventDuration(e);
    // Bounding the duration first keeps the sum below small: a 16-bit tick plus at most maxFrames.
    // The word in the reason comes from the opcode's table row, as the lasting argument differs by
    // opcode.
    if (duration > maxFrames) return tooLong(kSceneOpcodeTable[e.opcode].durationWord);
    if (static_cast<uint32_t>(e.tick) + duration > FieldRange(kFieldSceneTick).max) {
      RecordReason(report, "scene event", i).Text("tick plus duration above ").Number(FieldRange(kFieldSceneTick).max);
      return 0;
    }
    previousTick = e.tick;
  }
  // A level without scene events is valid. Testing S first also keeps S - 1 from wrapping to a
  // huge index.
  if (S != 0 && events[S - 1].opcode != kSceneEnd) {
    RecordReason(report, "scene event", S - 1).Text("last event is not an end event");
    return 0;
  }
  return 1;
}

// ---- Lighting ------------------------------------------------------------------------

int CheckLighting(const LightingHeader* h, const LightRecord* lights, uint32_t L, LevelLoadReport* report) {
  // The chain below only notes the first broken field and how to word it; the reason is written
  // once, after the chain. The starting values of field and form matter only when broken gets set,
  // and form stays kAbove unless a branch changes it.
  const char* broken = nullptr;  // the field whose range is broken
  LevelField field = kFieldLightingMode;
  enum { kAbove, kOutside, kNotEither } form = kAbove;
  if (!InFieldRange(kFieldLightingMode, h->mode)) broken = "lighting mode", field = kFieldLightingMode;
  else if (!InFieldRange(kFieldAmbient, h->ambient)) broken = "ambient level", field = kFieldAmbient;
  else if (!InFieldRange(kFieldFlashlightOn, h->flashlightOn))
    broken = "flashlight on", field = kFieldFlashlightOn, form = kNotEither;
  else if (!InFieldRange(kFieldFlashlightRange, h->flashlightRange))
    broken = "flashlight range", field = kFieldFlashlightRange, form = kOutside;
  else if (!InFieldRange(kFieldFlashlightIntensity, h->flashlightIntensity))
    broken = "flashlight intensity", field = kFieldFlashlightIntensity;
  else if (!InFieldRange(kFieldFlashlightCone, h->flashlightCone))
    broken = "flashlight cone", field = kFieldFlashlightCone, form = kOutside;
  if (broken) {
    ReasonWriter w = Reason(report);
    // The helpers below take w by value, with len already moved past this prefix, so their words
    // follow it instead of overwriting it.
    w.Text("lighting header: ");
    if (form == kAbove) Above(w, broken, field);
    else if (form == kOutside) Outside(w, broken, field);
    else NotEither(w, broken, field);
    return 0;
  }
  // This word and the reserved one have a single valid value each, so they are compared directly
  // and not through the field ranges.
  if (h->formatWord != 1) { Reason(report).Text("lighting header: format word is not 1"); return 0; }
  if (h->reserved != 0) { Reason(report).Text("lighting header: reserved word is not 0"); return 0; }
  // The limit must hold before the loop reads lights[0] to lights[L - 1]. Having no lights is
  // valid.
  if (L > kMaxLevelLights) {
    Reason(report).Text("header: light count above ").Number(kMaxLevelLights);
    return 0;
  }
  // The 0 for gameTypes restricts the records to the light types a level file may hold, so a
  // fading light is refused here.
  for (uint32_t i = 0; i < L; ++i)
    if (!CheckLightRecord(lights[i], "light", i, 0, report)) return 0;
  return 1;
}

// A non-zero gameTypes admits every type in kLightTypes, the fading one included. section and
// index serve only to name the record in the reason.
int CheckLightRecord(const LightRecord& l, const char* section, uint32_t index, int gameTypes,
                     LevelLoadReport* report) {
  // The first value past the range, for the wording "not below": a highest position of 2047 gives
  // "x not below 2048".
  const uint32_t positions = FieldRange(kFieldWorldPosition).max + 1;
  // Kept as a lambda so that the reason is begun only when a rule is broken; a valid record leaves
  // the report untouched.
  auto start = [&] { return RecordReason(report, section, index); };
  // One predicate serves the test and the wording. Alternatives tries 0 to 4, because
  // kLightFadeOut + 2 is 5, and writes "0, 1 or 4" for level files or "0, 1, 3 or 4" for game
  // types. A new type above 4 would need a larger count there.
  auto allowed = [gameTypes](uint32_t t) { return gameTypes ? FindLightType(t) != nullptr : IsLightTypeOfLevelFiles(t); };
  if (!InFieldRange(kFieldWorldPosition, l.x)) start().Text("x not below ").Number(positions);
  else if (!InFieldRange(kFieldWorldPosition, l.y)) start().Text("y not below ").Number(positions);
  else if (!InFieldRange(kFieldLightRadius, l.radius)) Outside(start(), "radius", kFieldLightRadius);
  else if (!InFieldRange(kFieldLightIntensity, l.baseIntensity)) Above(start(), "base intensity", kFieldLightIntensity);
  else if (!InFieldRange(kFieldLightIntensity, l.currentIntensity))
    Above(start(), "current intensity", kFieldLightIntensity);
  else if (!allowed(l.type))
    Alternatives(start().Text("type is not "), kLightFadeOut + 2, allowed);
  else if (!InFieldRange(kFieldLightFlags, l.flags)) Above(start(), "flags", kFieldLightFlags);
  else if (!InFieldRange(kFieldLightColour, l.colour)) start().Text("colour above ").Hex(FieldRange(kFieldLightColour).max);
  else return 1;
  // Every broken rule ends here; only the last else of the chain returns 1.
  return 0;
}

int CheckLightmap(const uint32_t* lightmap, LevelLoadReport* report) {
  // The index in the reason counts cells row by row: cell 33 is column 1 of row 1, since 1 * 32 +
  // 1 = 33.
  for (uint32_t i = 0; i < kMapCells; ++i) {
    if (!InFieldRange(kFieldLightmapColour, lightmap[i])) {
      RecordReason(report, "lightmap cell", i).Text("colour above ").Hex(FieldRange(kFieldLightmapColour).max);
      return 0;
    }
  }
  return 1;
}

// ---- Map, entities and portals -----------------------------------------------------------

int CheckTileCodes(const uint8_t* map, LevelLoadReport* report) {
  for (uint32_t i = 0; i < kMapCells; ++i) {
    if (!InFieldRange(kFieldTileCode, map[i])) {
      RecordReason(report, "map cell", i).Text("tile code ").Number(map[i]).Text(" above ").Number(FieldRange(kFieldTileCode).max);
      return 0;
    }
  }
  return 1;
}

// Positions must already be in world units. ReadLevel's checks convert version 1 files beforehand;
// a stored 6553600 (100 in 16.16) would otherwise be far outside the grid.
int CheckEntities(const EntityRecord* entities, uint32_t E, LevelLoadReport* report) {
  for (uint32_t i = 0; i < E; ++i) {
    const EntityRecord& e = entities[i];
    // Positions are signed in the record: a negative one is outside too.
    auto outside = [](int32_t v) { return v < 0 || !InFieldRange(kFieldWorldPosition, static_cast<uint32_t>(v)); };
    auto start = [&] { return RecordReason(report, "entity", i); };
    // Only the last else continues the loop, so the return below is reached just when a branch has
    // written its reason. A new rule belongs before that else.
    if (outside(e.x)) Outside(start(), "x", kFieldWorldPosition);
    else if (outside(e.y)) Outside(start(), "y", kFieldWorldPosition);
    else if (!InFieldRange(kFieldEntityTexture, e.texture))
      start().Text("texture not below ").Number(FieldRange(kFieldEntityTexture).max + 1);
    else if (!InFieldRange(kFieldEntityScale, e.scale)) start().Text("scale above ").Hex(FieldRange(kFieldEntityScale).max);
    else continue;
    return 0;
  }
  return 1;
}

// P is not limited here, so the caller must make sure that the array holds that many records.
int CheckPortals(const PortalRecord* portals, uint32_t P, const uint8_t* map, LevelLoadReport* report) {
  for (uint32_t i = 0; i < P; ++i) {
    const PortalRecord& p = portals[i];
    auto start = [&] { return RecordReason(report, "portal", i); };
    // The search for an earlier portal on the same cell runs first but is reported last, after the
    // record's own rules. CheckPortalTiles stops at the first record that matches a cell and so
    // would not notice a second one.
    bool earlier = false;
    for (uint32_t k = 0; k < i; ++k)
      if (portals[k].cellX == p.cellX && portals[k].cellY == p.cellY) earlier = true;
    // The cell must be inside the grid before it indexes the map further down the chain. The
    // destination is held to the grid only, not to this map's tiles; ChooseStart tests the tile
    // when a caller passes a start cell.
    if (!InFieldRange(kFieldStartCell, p.cellX) || !InFieldRange(kFieldStartCell, p.cellY))
      start().Text("cell outside the grid");
    else if (!InFieldRange(kFieldStartCell, p.destX) || !InFieldRange(kFieldStartCell, p.destY))
      start().Text("destination cell outside the grid");
    else if (!InFieldRange(kFieldAngle, p.destAngle)) Above(start(), "destination angle", kFieldAngle);
    else if (!InFieldRange(kFieldPortalFade, p.fade)) NotEither(start(), "fade flag", kFieldPortalFade);
    else if (const char* problem = FileNameProblem(p.targetName, sizeof p.targetName, ".dat"))
      start().Text("target name ").Text(problem);
    else if (!IsStandableTile(map[CellIndex(p.cellX, p.cellY)])) StandableTileCodes(start().Text("cell is not "));
    else if (earlier) start().Text("cell of an earlier portal");
    else continue;
    return 0;
  }
  return 1;
}

// Covers the opposite direction to CheckPortals: each portal tile needs a record, while a record
// on another standable tile is not refused here. It should run after CheckPortals, because an
// unchecked cell could match the wrong tile: column 32 of row 0 has index 32, the same as column 0
// of row 1.
int CheckPortalTiles(const uint8_t* map, const PortalRecord* portals, uint32_t P, LevelLoadReport* report) {
  for (uint32_t i = 0; i < kMapCells; ++i) {
    if (map[i] != kTilePortal) continue;
    uint32_t k = 0;
    while (k < P && static_cast<uint32_t>(CellIndex(portals[k].cellX, portals[k].cellY)) != i) ++k;
    // k reaches P only when no record lies on this cell. With no portals at all, the first portal
    // tile fails, and a map without such tiles passes.
    if (k == P) {
      RecordReason(report, "map cell", i).Text("portal tile without a portal record");
      return 0;
    }
  }
  return 1;
}
