// The sections of a saved game, described once for writing and reading.
#include "app/saved_game_sections.h"

#include "game/entity_kinds.h"
#include "world/level_fields.h"

namespace {

// The smallest int32_t is written as -kIntMax - 1 below, because 2147483648 itself does not fit
// the type.
constexpr int32_t kIntMax = 0x7FFFFFFF;
constexpr int32_t kMaxFrames = 3600;  // any timer of the game, with room to spare
constexpr int32_t kMaxCell = kMapCells - 1;

// Number takes only unsigned values, so the minus sign is written first and the magnitude after
// it: -5 becomes "-" and then 5. The 64-bit parameter lets even -2147483648 be negated without
// overflow.
ReasonWriter& Signed(ReasonWriter& w, int64_t v) {
  if (v < 0) w.Text("-");
  return w.Number(static_cast<uint64_t>(v < 0 ? -v : v));
}

// Limits looked up by LevelField, so a saved value that also has a level field is held to the
// range FieldRange gives and not to a second copy of the number.
int32_t Lo(LevelField f) { return static_cast<int32_t>(FieldRange(f).min); }
int32_t Hi(LevelField f) { return static_cast<int32_t>(FieldRange(f).max); }

// Writing: each field as it stands in the live records.
struct FieldWriter {
  SaveWriter& w;
  // Offset of the open section's size word, kept from Begin until End fills that word in.
  uint32_t sectionStart = 0;

  // Puts down the four id bytes and a zero size word. The section's readable name is ignored here,
  // since only the reader's messages need it.
  void Begin(const char* id, const char*) {
    w.Raw(id, 4);
    sectionStart = w.size;
    w.U32(0);  // the size, patched by End
  }
  // The size counts the fields alone, without its own four bytes: with the size word at offset 100
  // and four Int fields after it, w.size is 120 and 120 - 100 - 4 gives 16.
  void End() { w.PatchU32(sectionStart, w.size - sectionStart - 4); }
  void Record(int32_t) {}
  // The range is not checked on writing. A live value outside it goes into the file as it stands
  // and makes the reader refuse the save, so the ranges in Sections must cover whatever the game
  // can hold. A negative value keeps its bit pattern: -1 is stored as 0xFFFFFFFF and cast back on
  // reading.
  void Int(const int32_t& v, const char*, int32_t, int32_t) { w.U32(static_cast<uint32_t>(v)); }
  void Word(const uint32_t& v, const char*, uint32_t, uint32_t) { w.U32(v); }
  // Low byte first: 0x1234 is written as 0x34, 0x12, the order in which the reader's Half joins
  // them.
  void Half(const uint16_t& v) { w.U8(v); w.U8(v >> 8); }
  void Byte(const uint8_t& v, const char*, uint32_t, uint32_t) { w.U8(v); }
  void Bytes(const void* v, uint32_t count) { w.Raw(v, count); }
  void Text(const char* v, uint32_t count, const char*) { w.Raw(v, count); }
  // Constant, so the loops in Sections that test it run through their whole count when writing.
  bool Failed() const { return false; }
};

// Reading: each field into the staging records, checked against its range.
// The first broken rule stops the reading; later fields are not looked at.
struct FieldReader {
  SaveReader& r;
  LevelLoadReport* report;
  const char* section = "";
  // Index of the record being read, for the message; -1 while the fields belong to the section as
  // a whole.
  int32_t record = -1;
  // The r.size from before the section narrowed it, put back by End. There is room for one value
  // only, so sections cannot be nested.
  uint32_t outerSize = 0;
  int failed = 0;

  // Marks the reading as failed and returns a writer already holding the place, for the caller to
  // add the rule. An fps of 2000 gives "shell: fps 2000 outside 0 to 1000"; inside a record,
  // RecordReason gets the section and the index instead.
  ReasonWriter Fail() {
    failed = 1;
    ReasonWriter w = record >= 0 ? RecordReason(report, section, static_cast<uint32_t>(record)) : Reason(report);
    if (record < 0) w.Text(section).Text(": ");
    return w;
  }
  // Called after each read and before the value is judged, so that bytes which were not there are
  // reported as a shortfall and not as a bad value. The record is dropped first, because the
  // reason concerns the whole section.
  bool Short() {
    if (!r.shortfall) return false;
    if (!failed) {
      record = -1;
      Fail().Text("shorter than its fields");
    }
    return true;
  }
  void Begin(const char* id, const char* name) {
    if (failed) return;
    section = name;
    record = -1;
    char found[4];
    r.Raw(found, 4);
    const uint32_t size = r.U32();
    if (Short()) return;
    for (int i = 0; i < 4; ++i)
      if (found[i] != id[i]) {
        Fail().Text("the section is missing (another id in its place)");
        return;
      }
    // Compared with what is left rather than by adding to r.at: a size of 0xFFFFFFFF would wrap
    // the sum round to a small number and pass.
    if (size > r.Left()) {
      Fail().Text("size ").Number(size).Text(" beyond the end of the file");
      return;
    }
    outerSize = r.size;
    // From here r.Left() counts only this section's bytes, which lets Short catch a section that
    // is too small and End one that is too large.
    r.size = r.at + size;  // the section's fields may not read beyond it
  }
  void End() {
    if (failed) return;
    record = -1;
    // The fields must use up the section exactly. Together with Short this refuses a section with
    // a field too many or too few, even when each value read is in range.
    if (r.Left() != 0) {
      Fail().Number(r.Left()).Text(" bytes after its fields");
      return;
    }
    r.size = outerSize;
  }
  void Record(int32_t index) { record = index; }
  void Int(int32_t& v, const char* name, int32_t min, int32_t max) {
    if (failed) return;
    const int32_t x = static_cast<int32_t>(r.U32());
    if (Short()) return;
    // The value is stored only after this check, so a refused field leaves the staging record as
    // it was. Counts rely on this, as loops use them as bounds.
    if (x < min || x > max) {
      ReasonWriter w = Fail().Text(name).Text(" ");
      Signed(w, x).Text(" outside ");
      Signed(w, min).Text(" to ");
      Signed(w, max);
      return;
    }
    v = x;
  }
  void Word(uint32_t& v, const char* name, uint32_t min, uint32_t max) {
    if (failed) return;
    const uint32_t x = r.U32();
    if (Short()) return;
    if (x < min || x > max) {
      Fail().Text(name).Text(" ").Number(x).Text(" outside ").Number(min).Text(" to ").Number(max);
      return;
    }
    v = x;
  }
  void Half(uint16_t& v) {
    if (failed) return;
    // Read in a statement of its own: C++ does not fix the order in which the two operands of |
    // are evaluated, and the bytes could otherwise be swapped.
    const uint32_t low = r.U8();
    v = static_cast<uint16_t>(low | (r.U8() << 8));
    Short();
  }
  void Byte(uint8_t& v, const char* name, uint32_t min, uint32_t max) {
    if (failed) return;
    const uint32_t x = r.U8();
    if (Short()) return;
    if (x < min || x > max) {
      Fail().Text(name).Text(" ").Number(x).Text(" outside ").Number(min).Text(" to ").Number(max);
      return;
    }
    v = static_cast<uint8_t>(x);
  }
  // Raw bytes with no rule on their values; only their presence is checked here.
  void Bytes(void* v, uint32_t count) {
    if (failed) return;
    r.Raw(v, count);
    Short();
  }
  // A zero-terminated text in a field of count bytes.
  void Text(char* v, uint32_t count, const char* name) {
    if (failed) return;
    r.Raw(v, count);
    if (Short()) return;
    // The zero may stand anywhere in the field, so the longest text is count - 1 characters. What
    // follows the zero is kept as read.
    for (uint32_t i = 0; i < count; ++i)
      if (v[i] == 0) return;
    Fail().Text(name).Text(" has no terminating zero");
  }
  bool Failed() const { return failed != 0; }
};

// As an upper limit with 0 below it, this lets each 32-bit value through: the field is read, but
// not judged here.
constexpr uint32_t kAny = 0xFFFFFFFFu;

// The one list of fields behind both directions: F is FieldWriter or FieldReader, and the order of
// the calls is the layout of the file. Moving, adding or widening a field changes the format for
// both at once, and saves already written no longer fit it. The const on s does not reach the
// records its pointers lead to, so the reader can fill them. After a failure the reader still
// passes through the remaining calls, but each returns without reading.
template <class F>
void Sections(F& f, const SavedRecords& s) {
  f.Begin("SHEL", "shell");
  f.Int(s.timing->fps, "fps", 0, 1000);
  f.Int(s.timing->framesThisSecond, "frames this second", 0, 1000);
  f.Int(s.timing->ticksSinceFpsCount, "ticks since the fps count", 0, 1000);
  f.Int(s.timing->ticksSinceFrameStart, "ticks since the frame began", 0, 1000);
  f.End();

  InputState& in = *s.input;
  f.Begin("INPT", "input");
  // The order of this table is the order in the file, one byte per flag. The index also names the
  // flag in a message: record 0 is forward, record 16 is fire.
  uint8_t* flags[] = {&in.forward,     &in.back,           &in.strafeLeft,   &in.strafeRight,  &in.turnLeft,
                      &in.turnRight,   &in.use,            &in.run,          &in.screenshotRequest,
                      &in.useHeld,     &in.minimapHeld,    &in.screenshotHeld, &in.sceneRequest,
                      &in.skipRequest, &in.sceneHeld,      &in.skipHeld,     &in.fire,         &in.fireHeld,
                      &in.restart,     &in.restartHeld,    &in.pauseHeld,    &in.hudHeld,      &in.menuHeld,
                      &in.flashlightHeld, &in.lightingHeld, &in.saveHeld,    &in.loadHeld,
                      &in.menuRestart};
  for (int i = 0; i < static_cast<int>(sizeof flags / sizeof flags[0]); ++i) {
    f.Record(i);
    f.Byte(*flags[i], "key flag", 0, 1);
  }
  // Without this, a bad paused value would be reported under the index of the last flag.
  f.Record(-1);
  f.Int(in.paused, "paused", 0, 1);
  f.End();

  GameSettings& set = *s.settings;
  f.Begin("SETS", "settings");
  f.Int(set.weaponsEnabled, "weapons enabled", 0, 1);
  f.Int(set.infoHud, "information HUD", 0, 1);
  f.Int(set.weaponsShown, "weapons shown", 0, 1);
  f.Int(set.crosshairShown, "crosshair shown", 0, 1);
  f.Byte(set.minimapShown, "minimap shown", 0, 1);
  f.Int(set.rules, "rule set", kRulesClassic, kRulesModern);
  f.Text(s.launchLevelPath, kLaunchLevelPathSize, "launch level path");
  f.End();

  WorldState& world = *s.world;
  f.Begin("GRID", "world");
  f.Bytes(world.grid.cells, kMapCells);
  f.Word(world.ceilingColour, "ceiling colour", 0, kAny);
  f.Word(world.floorColour, "floor colour", 0, kAny);
  f.Text(world.levelPath, sizeof world.levelPath, "level path");
  f.End();

  // The wall depths of the last frame: the weapons aim by them.
  f.Begin("DPTH", "wall depths");
  for (int x = 0; x < kScreenWidth; ++x) f.Int(s.wallDepth[x], "wall depth", 0, kIntMax);
  f.End();

  LightState& l = *s.light;
  f.Begin("LITE", "lighting");
  f.Int(l.LightingMode, "lighting mode", Lo(kFieldLightingMode), Hi(kFieldLightingMode));
  f.Int(l.ambientLevel, "ambient level", Lo(kFieldAmbient), Hi(kFieldAmbient));
  f.Int(l.flashlightOn, "flashlight on", Lo(kFieldFlashlightOn), Hi(kFieldFlashlightOn));
  f.Int(l.flashlightRange, "flashlight range", Lo(kFieldFlashlightRange), Hi(kFieldFlashlightRange));
  f.Int(l.flashlightIntensity, "flashlight intensity", Lo(kFieldFlashlightIntensity), Hi(kFieldFlashlightIntensity));
  f.Int(l.flashlightCone, "flashlight cone", Lo(kFieldFlashlightCone), Hi(kFieldFlashlightCone));
  f.Word(l.lightTick, "light tick", 0, kAny);
  // The slots' and the lightmap's values are checked by the level's rules afterwards.
  for (LightRecord& slot : l.lightSlots) {
    // Ten words for each slot, 40 bytes, in this order; the slot count comes from the array itself
    // and is not stored.
    uint32_t* words[] = {&slot.x, &slot.y, &slot.radius, &slot.baseIntensity, &slot.currentIntensity,
                         &slot.type, &slot.flags, &slot.colour, &slot.fadeStep, &slot.reserved};
    for (uint32_t* word : words) f.Word(*word, "light slot field", 0, kAny);
  }
  for (uint32_t& colour : l.Lightmap) f.Word(colour, "lightmap colour", 0, kAny);
  f.End();

  PlayerState& p = *s.player;
  f.Begin("PLYR", "player");
  f.Int(p.x, "x", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(p.y, "y", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(p.angle, "angle", Lo(kFieldAngle), Hi(kFieldAngle));
  f.Int(p.walkSpeed, "walk speed", 0, 63);
  f.Int(p.runSpeed, "run speed", 0, 63);
  f.Int(p.turnSpeed, "turn speed", 0, Hi(kFieldAngle));
  f.Int(p.radius, "radius", 0, 31);
  f.End();

  // Where the player entered the level: modern rules restart there.
  LevelArrival& arrival = *s.arrival;
  f.Begin("ARRV", "arrival");
  f.Text(arrival.levelPath, sizeof arrival.levelPath, "level path");
  f.Int(arrival.cellX, "cell x", Lo(kFieldStartCell), Hi(kFieldStartCell));
  f.Int(arrival.cellY, "cell y", Lo(kFieldStartCell), Hi(kFieldStartCell));
  f.Int(arrival.angle, "angle", Lo(kFieldAngle), Hi(kFieldAngle));
  f.Int(arrival.score, "score", 0, kIntMax);
  f.Int(arrival.keys, "keys", 0, kIntMax);
  f.End();

  PlayerStats& st = *s.stats;
  f.Begin("STAT", "statistics");
  // -1 is allowed beside the weapon numbers 0 to 2.
  f.Int(st.weapon, "weapon", -1, 2);
  f.Int(st.health, "health", 0, 999);
  f.Int(st.maxHealth, "maximum health", 1, 999);
  f.Int(st.ammo, "ammunition", 0, 999);
  f.Int(st.maxAmmo, "maximum ammunition", 0, 999);
  f.Int(st.score, "score", 0, kIntMax);
  f.Int(st.keys, "keys", 0, kIntMax);
  f.Int(st.fireCooldown, "fire cooldown", 0, kMaxFrames);
  f.Int(st.muzzleTimer, "muzzle timer", 0, kMaxFrames);
  f.Int(st.damageFlash, "damage flash", 0, kMaxFrames);
  f.Int(st.dead, "dead", 0, 1);
  f.End();

  // Every slot of the table: the rows past the count hold the values the
  // game keeps there (checked by the same rules).
  EntityTable& et = *s.entities;
  EntityState& es = *s.entityState;
  f.Begin("ENTS", "entities");
  f.Int(et.count, "count", 0, kMaxEntities);
  // The loop runs over the whole table and not up to count, so the section has the same size in
  // each save: 4 bytes, then 13 fields or 52 bytes a row.
  for (int i = 0; i < kMaxEntities; ++i) {
    f.Record(i);
    EntityRecord& e = et.records[i];
    f.Int(e.x, "x", -kIntMax - 1, kIntMax);
    f.Int(e.y, "y", -kIntMax - 1, kIntMax);
    f.Word(e.texture, "texture", 0, kAny);
    f.Word(e.scale, "scale", 0, kAny);
    f.Word(e.distanceSq, "distance", 0, kAny);
    f.Word(e.behaviour, "behaviour", 0, kAny);
    f.Int(es.kind[i], "kind", 0, kEntityKindCount - 1);
    f.Int(es.health[i], "health", 0, 255);
    f.Int(es.state[i], "state", 0, 3);
    f.Int(es.timer[i], "timer", 0, kMaxFrames);
    f.Int(es.speed[i], "speed", 0, 255);
    f.Int(es.sightRadius[i], "sight radius", 0, 255 * 64);
    f.Int(es.hitFlash[i], "hit flash", 0, kMaxFrames);
  }
  f.Record(-1);
  f.End();

  TransitionState& tr = *s.transition;
  f.Begin("PORT", "portals");
  f.Int(tr.portalCount, "count", 0, kMaxPortals);
  // The count has to come before the records: when reading, the bound is the value just stored,
  // already known to be at most kMaxPortals. If the count was refused, the staging record still
  // holds its earlier value, and Failed stops the loop before that is used.
  for (int32_t i = 0; i < tr.portalCount && !f.Failed(); ++i) {
    f.Record(i);
    PortalRecord& pr = s.portals->records[i];
    f.Byte(pr.cellX, "cell x", 0, 255);
    f.Byte(pr.cellY, "cell y", 0, 255);
    // Taken as raw bytes, so no terminating zero is asked for, unlike the transition's target name
    // below.
    f.Bytes(pr.targetName, sizeof pr.targetName);
    f.Half(pr.destX);
    f.Half(pr.destY);
    f.Half(pr.destAngle);
    f.Byte(pr.fade, "fade", 0, 255);
    f.Byte(pr.reserved, "reserved", 0, 255);
  }
  f.Record(-1);
  f.End();

  f.Begin("TRAN", "transition");
  f.Int(tr.lastCell, "last cell", -1, kMaxCell);
  f.Int(tr.cannotLoadTimer, "cannot-load timer", 0, kMaxFrames);
  f.Text(tr.targetName, 32, "target name");
  f.Int(tr.targetCellX, "target cell x", Lo(kFieldStartCell), Hi(kFieldStartCell));
  f.Int(tr.targetCellY, "target cell y", Lo(kFieldStartCell), Hi(kFieldStartCell));
  f.Int(tr.targetAngle, "target angle", Lo(kFieldAngle), Hi(kFieldAngle));
  f.Int(tr.phase, "phase", 0, 3);
  f.Int(tr.fadeStep, "fade step", 0, 16);
  f.End();

  SceneState& sc = *s.scene;
  SceneTables& tables = *s.sceneTables;
  f.Begin("SCNT", "scene tables");
  // Both counts are read ahead of the two tables, since they are the bounds of the loops that
  // follow; only the rows in use are stored.
  f.Int(sc.eventCount, "event count", 0, kMaxSceneEvents);
  f.Int(sc.textCount, "text count", 0, kMaxSceneTexts);
  f.Int(sc.sceneFlags, "scene flags", 0, 1);
  for (int32_t i = 0; i < sc.eventCount && !f.Failed(); ++i) {
    SceneEvent& ev = tables.events[i];
    f.Half(ev.tick);
    f.Byte(ev.opcode, "opcode", 0, 255);
    f.Byte(ev.flag, "flag", 0, 255);
    f.Word(ev.a1, "argument", 0, kAny);
    f.Word(ev.a2, "argument", 0, kAny);
    f.Word(ev.a3, "argument", 0, kAny);
  }
  for (int32_t i = 0; i < sc.textCount && !f.Failed(); ++i) f.Bytes(tables.texts[i].bytes, sizeof tables.texts[i].bytes);
  f.End();

  f.Begin("SCNS", "scene");
  f.Int(sc.playing, "playing", 0, 1);
  f.Int(sc.autostart, "autostart", 0, 1);
  f.Int(sc.tick, "tick", 0, kIntMax);
  // The upper limit is one past the last event slot, so a position after the end of a full table
  // is accepted.
  f.Int(sc.nextEvent, "next event", 0, kMaxSceneEvents);
  f.Int(sc.waitFrames, "wait", 0, kMaxFrames);
  f.Int(sc.subtitle, "subtitle", -1, kMaxSceneTexts - 1);
  f.Int(sc.subtitleEnd, "subtitle end", 0, kIntMax);
  f.Int(sc.fadeLevel, "fade level", Lo(kFieldFadeLevel), Hi(kFieldFadeLevel));
  f.Int(sc.moveFromX, "move from x", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(sc.moveFromY, "move from y", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(sc.moveToX, "move to x", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(sc.moveToY, "move to y", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(sc.moveFrames, "move frames", 0, kMaxFrames);
  f.Int(sc.moveElapsed, "move elapsed", 0, kMaxFrames);
  f.Int(sc.turnFrom, "turn from", Lo(kFieldAngle), Hi(kFieldAngle));
  // A signed difference and not an angle, hence its own range, which goes below zero.
  f.Int(sc.turnDelta, "turn delta", -256, 255);
  f.Int(sc.turnFrames, "turn frames", 0, kMaxFrames);
  f.Int(sc.turnElapsed, "turn elapsed", 0, kMaxFrames);
  f.Int(sc.fadeFrom, "fade from", Lo(kFieldFadeLevel), Hi(kFieldFadeLevel));
  f.Int(sc.fadeTo, "fade to", Lo(kFieldFadeLevel), Hi(kFieldFadeLevel));
  f.Int(sc.fadeFrames, "fade frames", 0, kMaxFrames);
  f.Int(sc.fadeElapsed, "fade elapsed", 0, kMaxFrames);
  f.Text(sc.soundPath, sizeof sc.soundPath, "sound path");
  f.Int(sc.returnX, "return x", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(sc.returnY, "return y", Lo(kFieldWorldPosition), Hi(kFieldWorldPosition));
  f.Int(sc.returnAngle, "return angle", Lo(kFieldAngle), Hi(kFieldAngle));
  f.End();

  MessageState& m = *s.message;
  f.Begin("MESG", "message");
  f.Int(m.messageTimer, "timer", 0, kMaxFrames);
  // Only the low 24 bits may be set; a colour with anything in its top byte is refused.
  f.Word(m.messageColour, "colour", 0, 0xFFFFFF);
  f.Text(m.messageText, sizeof m.messageText, "text");
  f.End();
}

}  // namespace

// Appends the sections to what w already holds and leaves the live records unchanged. It reports
// no result of its own.
void WriteSaveSections(SaveWriter& w, const SavedRecords& live) {
  FieldWriter f{w};
  Sections(f, live);
}

// Returns 1 when each section has passed, 0 at the first broken rule, with the reason in report.
// After a 0 the staging records are partly filled, since the fields before the broken one were
// already stored, so they must not be taken over as a game. Bytes after the last section are not
// looked at here.
int ReadSaveSections(SaveReader& r, const SavedRecords& staging, LevelLoadReport* report) {
  FieldReader f{r, report};
  Sections(f, staging);
  return f.Failed() ? 0 : 1;
}
