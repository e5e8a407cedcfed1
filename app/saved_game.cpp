// Saved games: the header, the file's checks, the commit and the quick slot.
#include "app/saved_game.h"

#include <memory>

#include "app/engine_state.h"
#include "app/saved_game_sections.h"
#include "app/text1251.h"
#include "hud/overlays.h"
#include "murok_version.h"
#include "platform/platform.h"
#include "scene/scene_player.h"
#include "world/level_fields.h"
#include "world/tile_codes.h"

// Turns the running game into one block of bytes and back. Saving hashes the level file and
// textures, writes header, sections and a CRC into a fixed buffer, then puts it on disk under a
// temporary name that replaces the old save. Loading goes through the same buffer into staging
// records, and the header, CRC, sections, record rules and the match with the present level and
// textures are checked before Commit changes the game being played. The first check that fails
// gives the report its reason.
const char kSaveFolder[] = "saves";
const char kQuickSavePath[] = "saves\\quick.murok-save";

namespace {

// The terms follow the fields of WriteHeader in order and add up to 312 bytes; a field added there
// needs its term here.
constexpr uint32_t kHeaderBytes = 4 + 4 + 16 + 4 + 260 + 8 + 8 + 4 + 4;
constexpr uint32_t kCrcBytes = 4;
// The size of a level file with every table full, used as the limit beyond which HashFile refuses
// to read.
constexpr uint64_t kMaxLevelBytes =
    LevelFileSize(kLevelVersionLast, kMaxEntities, kMaxPortals, kMaxSceneEvents, kMaxSceneTexts, kMaxLevelLights);

// Sets the problem kind and returns a writer for the detail text, so callers can chain the reason.
// The report may be null, in which case the writer gets no target.
ReasonWriter Problem(SaveReport* report, SaveProblem problem) {
  if (report) report->problem = problem;
  return Reason(report ? &report->detail : nullptr);
}

// The initialisers are positional, so their order must match SavedRecords and StagingRecords.
// Timing comes from the caller because the live state holds absolute ticks, while a save holds
// elapsed ones.
SavedRecords LiveRecords(SaveTiming* timing) {
  EngineState& e = gEngine;
  return {timing,      &e.input,      &e.settings,    e.LaunchLevelPath, &e.world,     e.WallDepth,
          &e.light,    &e.player,     &e.arrival,     &e.stats,          &e.entities,  &e.entityState,
          &e.portals,  &e.transition, &e.sceneTables, &e.scene,          &e.message};
}

// The same view over the staging copies, which lets the section reader fill them without touching
// the live records.
SavedRecords StagingRecords() {
  SaveStagingRecords& s = gEngine.saves.staging;
  return {&s.timing,   &s.input,      &s.settings,    s.launchLevelPath, &s.world,     s.wallDepth,
          &s.light,    &s.player,     &s.arrival,     &s.stats,          &s.entities,  &s.entityState,
          &s.portals,  &s.transition, &s.sceneTables, &s.scene,          &s.message};
}

// FNV-1a 64 of a plain file's bytes; 0 when it cannot be read or is larger than maxBytes.
int HashFile(const char* path, uint64_t maxBytes, uint64_t* hash) {
  PlatformHandle file = PlatformOpenFileForReading(path);
  if (file == kNoHandle) return 0;
  uint64_t left = PlatformFileSize(file);
  // A file over the limit skips the loop altogether and returns 0.
  int ok = left <= maxBytes;
  uint64_t h = kFnvOffsetBasis;
  uint8_t chunk[4096];
  while (ok && left > 0) {
    // Full chunks come first, then the rest: 10000 bytes are read as 4096, 4096 and 1808.
    const uint32_t want = left < sizeof chunk ? static_cast<uint32_t>(left) : static_cast<uint32_t>(sizeof chunk);
    uint32_t done = 0;
    // A read that succeeds but delivers fewer bytes than asked also counts as a failure.
    ok = PlatformReadFile(file, chunk, want, &done) && done == want;
    h = Fnv1a64(h, chunk, want);
    left -= want;
  }
  PlatformCloseFile(file);
  *hash = h;
  // The hash means something only when this is 1.
  return ok;
}

// The textures in use (the generated ones with the texture pack over them).
uint64_t TextureHash() {
  SaveBuffers& s = gEngine.saves;
  // Hashed once and then kept, so the texture slots must have their final contents before the
  // first save or load asks for this.
  if (!s.textureHashKnown) {
    s.textureHash = Fnv1a64(kFnvOffsetBasis, gEngine.textures.slots, sizeof gEngine.textures.slots);
    s.textureHashKnown = 1;
  }
  return s.textureHash;
}

// Copies at most size - 1 characters and fills the rest with zeros, so the result is terminated
// and old bytes never reach a save. With size 8, "quick" becomes five letters and three zeros.
void CopyText(char* to, const char* from, uint32_t size) {
  uint32_t i = 0;
  for (; i + 1 < size && from[i] != 0; ++i) to[i] = from[i];
  for (; i < size; ++i) to[i] = 0;
}

// Equal up to the first zero, or over all size bytes when there is none; bytes after the
// terminator do not count.
bool SameText(const char* a, const char* b, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// ---- Writing ---------------------------------------------------------------------

void WriteHeader(SaveWriter& w, const SaveHeaderFacts& h) {
  // ReadHeader takes the fields in exactly this order, so the two change together, along with the
  // format version.
  w.Raw(kSaveMagic, 4);
  w.U32(h.formatVersion);
  w.Raw(h.engineVersion, sizeof h.engineVersion);
  w.U32(h.rules);
  w.Raw(h.levelName, sizeof h.levelName);
  w.U64(h.levelHash);
  w.U64(h.textureHash);
  w.U32(h.frameCount);
  // The section count closes the header; the sections themselves follow directly.
  w.U32(kSaveSectionCount);
}

int WriteAll(PlatformHandle file, const void* bytes, uint32_t count) {
  uint32_t written = 0;
  return PlatformWriteFile(file, bytes, count, &written) && written == count;
}

// ---- Reading ---------------------------------------------------------------------

int ReadHeader(SaveReader& r, SaveHeaderFacts& h, SaveReport* report) {
  char magic[4];
  // On a file too short for this the reader yields zeros, which then fail the comparison.
  r.Raw(magic, 4);
  for (int i = 0; i < 4; ++i)
    if (magic[i] != kSaveMagic[i]) {
      Problem(report, SaveProblem::kNotASave).Text("header: magic is not MRSV");
      return 0;
    }
  h.formatVersion = r.U32();
  // The version is settled before any later field is read, since another format may lay those
  // fields out differently.
  if (h.formatVersion < kSaveFormatVersion) {
    Problem(report, SaveProblem::kOlderFormat)
        .Text("header: format version ").Number(h.formatVersion).Text(", older than ").Number(kSaveFormatVersion)
        .Text(" (this version reads only its own format)");
    return 0;
  }
  if (h.formatVersion > kSaveFormatVersion) {
    Problem(report, SaveProblem::kNewerFormat)
        .Text("header: format version ").Number(h.formatVersion).Text(", newer than ").Number(kSaveFormatVersion);
    return 0;
  }
  r.Raw(h.engineVersion, sizeof h.engineVersion);
  h.rules = r.U32();
  r.Raw(h.levelName, sizeof h.levelName);
  h.levelHash = r.U64();
  h.textureHash = r.U64();
  h.frameCount = r.U32();
  const uint32_t sections = r.U32();
  auto damaged = [&]() { return Problem(report, SaveProblem::kDamaged).Text("header: "); };
  // Both texts must end inside their arrays, because they are later handled as zero-terminated
  // strings; the level name is even opened as a path.
  if (h.engineVersion[sizeof h.engineVersion - 1] != 0) {
    damaged().Text("engine version has no terminating zero");
    return 0;
  }
  // The largest known rule set is the bound, so a new one added after it must move this check.
  if (h.rules > static_cast<uint32_t>(kRulesModern)) {
    damaged().Text("rule set ").Number(h.rules).Text(" unknown");
    return 0;
  }
  if (h.levelName[sizeof h.levelName - 1] != 0) {
    damaged().Text("level name has no terminating zero");
    return 0;
  }
  if (sections != kSaveSectionCount) {
    damaged().Text("section count ").Number(sections).Text(", expected ").Number(kSaveSectionCount);
    return 0;
  }
  return 1;
}

// The grid with every closed door open: a door the player closed does not
// make a portal or a camera position on its cell wrong.
void DoorsOpen(const uint8_t* grid, uint8_t* out) {
  for (int i = 0; i < kMapCells; ++i) out[i] = grid[i] == kTileClosedDoor ? static_cast<uint8_t>(kTileOpenDoor) : grid[i];
}

// The rules of a level's records, as the level loader keeps them, and the
// agreements between the records of the running game.
int CheckStagedRecords(SaveReport* report) {
  const SaveStagingRecords& s = gEngine.saves.staging;
  LevelLoadReport* detail = report ? &report->detail : nullptr;
  auto damaged = [&]() {
    if (report) report->problem = SaveProblem::kDamaged;
    return 0;
  };
  const uint8_t* grid = s.world.grid.cells;
  // Portals and scene data are checked against this copy with the doors open, while tile codes and
  // portal tiles are checked against the grid as saved.
  uint8_t doorsOpen[kMapCells];
  DoorsOpen(grid, doorsOpen);
  const uint32_t P = static_cast<uint32_t>(s.transition.portalCount);
  const SceneState& sc = s.scene;
  // The checks stop at the first failure, so the detail holds the reason of that one only.
  if (!CheckTileCodes(grid, detail) || !CheckEntities(s.entities.records, kMaxEntities, detail) ||
      !CheckPortals(s.portals.records, P, doorsOpen, detail) || !CheckPortalTiles(grid, s.portals.records, P, detail) ||
      !CheckSceneData(static_cast<uint32_t>(sc.eventCount), static_cast<uint32_t>(sc.textCount),
                      static_cast<uint32_t>(sc.sceneFlags), s.sceneTables.events, s.sceneTables.texts, doorsOpen, P,
                      detail) ||
      !CheckLightmap(s.light.Lightmap, detail))
    return damaged();
  static const LightRecord kEmptySlot = {};
  for (uint32_t i = 0; i < static_cast<uint32_t>(kLightSlots); ++i) {
    const LightRecord& slot = s.light.lightSlots[i];
    // A slot whose bytes all equal those of an empty record is unused and needs no check; one
    // differing byte makes it a light that must pass the light rules.
    bool empty = true;
    for (uint32_t b = 0; b < sizeof slot; ++b)
      if (reinterpret_cast<const uint8_t*>(&slot)[b] != reinterpret_cast<const uint8_t*>(&kEmptySlot)[b]) empty = false;
    if (!empty && !CheckLightRecord(slot, "light slot", i, 1, detail)) return damaged();
  }

  auto broken = [&](const char* what) {
    Problem(report, SaveProblem::kDamaged).Text(what);
    return 0;
  };
  // A level's scene keeps the count of the last scene that played, which may
  // lie past the events of a level reached through a portal since; it counts
  // only while a scene plays (a scene that starts counts from 0).
  if (sc.playing != 0 && sc.nextEvent > sc.eventCount) return broken("scene: next event beyond the event count");
  if (sc.subtitle >= sc.textCount) return broken("scene: subtitle not below the text count");
  // Elapsed may equal the total: 30 of 30 frames passes and 31 of 30 does not. A total of 0 means
  // that no move is under way, and the elapsed count is then ignored. Turn and fade follow the
  // same rule.
  if (sc.moveFrames != 0 && sc.moveElapsed > sc.moveFrames) return broken("scene: move elapsed beyond its frames");
  if (sc.turnFrames != 0 && sc.turnElapsed > sc.turnFrames) return broken("scene: turn elapsed beyond its frames");
  if (sc.fadeFrames != 0 && sc.fadeElapsed > sc.fadeFrames) return broken("scene: fade elapsed beyond its frames");
  // An empty target name is accepted; any other must be a valid .dat file name.
  if (s.transition.targetName[0] != 0) {
    if (const char* problem = FileNameProblem(s.transition.targetName, 32, ".dat")) {
      Problem(report, SaveProblem::kDamaged).Text("transition: target name ").Text(problem);
      return 0;
    }
  }
  // The rule set is stored in the header and again in the settings. ReadHeader checked the range
  // of the first, so equality also bounds the one that Commit will use.
  if (static_cast<uint32_t>(s.settings.rules) != s.header.rules)
    return broken("settings: rule set differs from the header's");
  // CheckBelongs hashes the file named in the header. This ties that name to the level path that
  // goes live, so the file checked is the one being played.
  if (!SameText(s.header.levelName, s.world.levelPath, sizeof s.header.levelName))
    return broken("world: level path differs from the header's level name");
  return 1;
}

// The save belongs to the level file and the textures the game has now.
int CheckBelongs(SaveReport* report) {
  const SaveHeaderFacts& h = gEngine.saves.staging.header;
  // An empty level name stands for the built-in level, which has no file; its hash must then be 0.
  if (h.levelName[0] != 0) {
    uint64_t hash = 0;
    if (!HashFile(h.levelName, kMaxLevelBytes, &hash)) {
      Problem(report, SaveProblem::kLevelMissing).Text("level: ").Text(h.levelName).Text(" cannot be read");
      return 0;
    }
    // The whole file is compared by hash, so even a one-byte edit of the level refuses the save.
    if (hash != h.levelHash) {
      Problem(report, SaveProblem::kLevelChanged).Text("level: ").Text(h.levelName).Text(" is not the file the game was saved on");
      return 0;
    }
  } else if (h.levelHash != 0) {
    Problem(report, SaveProblem::kDamaged).Text("header: the built-in level with a level file hash");
    return 0;
  }
  if (h.textureHash != TextureHash()) {
    Problem(report, SaveProblem::kTexturesChanged).Text("textures: not the ones the game was saved with");
    return 0;
  }
  return 1;
}

// Copies the staging records into the live state. Nothing here can refuse, so every check has to
// come before the call, or a bad save would leave the game half replaced.
void Commit(int keepKeyLatches) {
  EngineState& e = gEngine;
  SaveStagingRecords& s = e.saves.staging;
  const uint32_t now = PlatformTickCount();
  e.shell.fps = s.timing.fps;
  e.shell.framesThisSecond = s.timing.framesThisSecond;
  // Ticks restart with the system, so the save holds distances and the clock is rebuilt from now:
  // 300 ms since the count, loaded at tick 50000, gives 49700.
  e.shell.fpsTimerTick = now - static_cast<uint32_t>(s.timing.ticksSinceFpsCount);
  e.shell.lastFrameTick = now - static_cast<uint32_t>(s.timing.ticksSinceFrameStart);
  e.shell.frameCount = s.header.frameCount;
  // Keeps the live key state and takes only the pause flag from the save. Otherwise a key still
  // held could meet a cleared latch: F9 would count as a new press in the next SampleInput and
  // load the game again.
  if (keepKeyLatches) {
    const int32_t paused = s.input.paused;
    s.input = e.input;
    s.input.paused = paused;
  }
  e.input = s.input;
  e.settings = s.settings;
  CopyText(e.LaunchLevelPath, s.launchLevelPath, sizeof e.LaunchLevelPath);
  for (int i = 0; i < kMapCells; ++i) e.world.grid.cells[i] = s.world.grid.cells[i];
  e.world.ceilingColour = s.world.ceilingColour;
  e.world.floorColour = s.world.floorColour;
  CopyText(e.world.levelPath, s.world.levelPath, sizeof e.world.levelPath);
  for (int x = 0; x < kScreenWidth; ++x) e.WallDepth[x] = s.wallDepth[x];
  e.light = s.light;
  e.player = s.player;
  e.arrival = s.arrival;
  e.stats = s.stats;
  e.entities = s.entities;
  e.entityState = s.entityState;
  e.portals = s.portals;
  e.transition = s.transition;
  e.sceneTables = s.sceneTables;
  e.scene = s.scene;
  e.message = s.message;
  // Last, once the scene records it follows are in place.
  ResumeSceneSound();
}

}  // namespace

// ---- Public --------------------------------------------------------------------------

uint32_t EncodeSavedGame(SaveReport* report) {
  if (report) {
    report->problem = SaveProblem::kNone;
    report->detail.reason[0] = 0;
  }
  EngineState& e = gEngine;
  SaveHeaderFacts h;
  h.formatVersion = kSaveFormatVersion;
  CopyText(h.engineVersion, MUROK_VERSION, sizeof h.engineVersion);
  h.rules = static_cast<uint32_t>(e.settings.rules);
  CopyText(h.levelName, e.world.levelPath, sizeof h.levelName);
  // The hash is taken from the file on disk at the moment of saving, so a level file that cannot
  // be read makes the save fail. The built-in level skips this.
  if (h.levelName[0] != 0 && !HashFile(h.levelName, kMaxLevelBytes, &h.levelHash)) {
    Problem(report, SaveProblem::kWriteFailed).Text("level: ").Text(h.levelName).Text(" cannot be read");
    return 0;
  }
  h.textureHash = TextureHash();
  h.frameCount = e.shell.frameCount;

  const uint32_t now = PlatformTickCount();
  auto since = [now](uint32_t then) {
    // Unsigned subtraction survives the tick counter wrapping: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // The result is held within 0 to 1000, so a long pause is stored as one second.
    const int32_t d = static_cast<int32_t>(now - then);
    return d < 0 ? 0 : d > 1000 ? 1000 : d;
  };
  SaveTiming timing;
  timing.fps = e.shell.fps < 0 ? 0 : e.shell.fps > 1000 ? 1000 : e.shell.fps;
  timing.framesThisSecond = e.shell.framesThisSecond > 1000 ? 1000 : e.shell.framesThisSecond;
  timing.ticksSinceFpsCount = since(e.shell.fpsTimerTick);
  timing.ticksSinceFrameStart = since(e.shell.lastFrameTick);

  // The save is built in the buffer that LoadSavedGame also reads into, so the bytes last only
  // until the next save or load.
  SaveWriter w{e.saves.bytes, kMaxSaveBytes};
  WriteHeader(w, h);
  WriteSaveSections(w, LiveRecords(&timing));
  // The CRC is computed over everything written so far, before its own four bytes are appended.
  w.U32(SaveCrc32(w.bytes, w.size));
  // The writer remembers an overflow, so one test after the last field covers the whole save.
  if (w.overflow) {
    Problem(report, SaveProblem::kWriteFailed).Text("file: larger than ").Number(kMaxSaveBytes).Text(" bytes");
    return 0;
  }
  return w.size;
}

// Encodes the whole save before touching the disk, and the old save is replaced only after the
// temporary file has been completely written. A failure at any step before that leaves the old
// save in place.
int WriteSavedGame(const char* path, SaveReport* report) {
  const uint32_t size = EncodeSavedGame(report);
  if (size == 0) return 0;

  // Beside the save, so that the rename stays on one file system; a file
  // left by a crash goes first, as the create refuses any name that exists.
  char temp[kLaunchLevelPathSize + 8];
  uint32_t n = 0;
  for (; path[n] != 0 && n < kLaunchLevelPathSize; ++n) temp[n] = path[n];
  const char kSuffix[] = ".tmp";
  // The suffix is copied with its terminating zero, five bytes in all. After a path of at most 260
  // characters that makes 265, within the 268 of the buffer.
  for (uint32_t i = 0; i < sizeof kSuffix; ++i) temp[n + i] = kSuffix[i];
  PlatformDeleteFile(temp);
  PlatformHandle file = PlatformCreateNewFile(temp);
  if (file == kNoHandle) {
    Problem(report, SaveProblem::kWriteFailed).Text("file: ").Text(temp).Text(" cannot be created");
    return 0;
  }
  const int written = WriteAll(file, gEngine.saves.bytes, size);
  PlatformCloseFile(file);
  // The file is closed before the rename; if writing or renaming failed, the partial file is
  // removed again.
  if (!written || !PlatformReplaceFile(temp, path)) {
    PlatformDeleteFile(temp);
    Problem(report, SaveProblem::kWriteFailed).Text("file: ").Text(path).Text(" cannot be written");
    return 0;
  }
  return 1;
}

// Reads the file into the shared buffer, decodes it into staging, checks it and commits it.
// Returns 1 only after the commit; on 0 the report, when given, names the problem.
int LoadSavedGame(const char* path, SaveReport* report, int keepKeyLatches) {
  if (report) {
    report->problem = SaveProblem::kNone;
    report->detail.reason[0] = 0;
  }
  PlatformHandle file = PlatformOpenPlainFileForReading(path);
  if (file == kNoHandle) {
    Problem(report, SaveProblem::kNoSave).Text("file: cannot be opened (missing, a link or not a plain file)");
    return 0;
  }
  const uint64_t size = PlatformFileSize(file);
  SaveBuffers& buffers = gEngine.saves;
  // At least 316 bytes, header plus CRC, and at most what the buffer holds. The test precedes the
  // read because it also keeps the narrowing of size to 32 bits exact.
  int ok = size >= kHeaderBytes + kCrcBytes && size <= kMaxSaveBytes;
  uint32_t done = 0;
  if (ok) ok = PlatformReadFile(file, buffers.bytes, static_cast<uint32_t>(size), &done) && done == size;
  PlatformCloseFile(file);
  if (!ok) {
    if (size > kMaxSaveBytes) {
      Problem(report, SaveProblem::kDamaged).Text("file: ").Number(size).Text(" bytes, more than a save holds");
    } else if (size < kHeaderBytes + kCrcBytes) {
      Problem(report, SaveProblem::kDamaged).Text("file: shorter than the header");
    } else {
      Problem(report, SaveProblem::kDamaged).Text("file: read failed");
    }
    return 0;
  }

  // Returns staging to its initial values in place, so nothing from an earlier load, even a
  // refused one, mixes into this one.
  std::construct_at(&buffers.staging);
  SaveStagingRecords& staging = buffers.staging;
  const uint32_t body = static_cast<uint32_t>(size) - kCrcBytes;
  // The reader ends before the CRC, so no section can take those four bytes as data: in a file of
  // 1000 bytes it sees 996.
  SaveReader r{buffers.bytes, body};
  // The header is judged before the CRC, so a foreign file or another format is reported as such
  // and not as damage.
  if (!ReadHeader(r, staging.header, report)) return 0;
  SaveReader crc{buffers.bytes + body, kCrcBytes};
  if (crc.U32() != SaveCrc32(buffers.bytes, body)) {
    Problem(report, SaveProblem::kDamaged).Text("file: CRC does not match (damaged or cut short)");
    return 0;
  }
  if (!ReadSaveSections(r, StagingRecords(), report ? &report->detail : nullptr)) {
    if (report) report->problem = SaveProblem::kDamaged;
    return 0;
  }
  // The sections must use up the body exactly; bytes left over mean that the file and the reader
  // disagree about the layout.
  if (r.Left() != 0) {
    Problem(report, SaveProblem::kDamaged).Text("file: ").Number(r.Left()).Text(" bytes after the last section");
    return 0;
  }
  // The comparison with the level file and textures comes last, since it relies on a level name
  // already checked.
  if (!CheckStagedRecords(report) || !CheckBelongs(report)) return 0;
  Commit(keepKeyLatches);
  return 1;
}

// The short text shown to the player; the longer reason stays in the report. For kNone it speaks
// of a loaded game, so QuickSave has its own success text.
const char* SaveProblemMessage(SaveProblem problem) {
  switch (problem) {
    case SaveProblem::kNone: return "ИГРА ЗАГРУЖЕНА"_w1251;
    case SaveProblem::kNoSave: return "НЕТ СОХРАНЕНИЯ"_w1251;
    case SaveProblem::kNotASave: return "ЭТО НЕ СОХРАНЕНИЕ"_w1251;
    case SaveProblem::kOlderFormat: return "СТАРЫЙ ФОРМАТ СОХРАНЕНИЯ"_w1251;
    case SaveProblem::kNewerFormat: return "НОВЫЙ ФОРМАТ СОХРАНЕНИЯ"_w1251;
    case SaveProblem::kDamaged: return "СОХРАНЕНИЕ ПОВРЕЖДЕНО"_w1251;
    case SaveProblem::kLevelMissing: return "НЕТ ФАЙЛА УРОВНЯ"_w1251;
    case SaveProblem::kLevelChanged: return "ФАЙЛ УРОВНЯ ИЗМЕНЁН"_w1251;
    case SaveProblem::kTexturesChanged: return "ТЕКСТУРЫ ИЗМЕНЕНЫ"_w1251;
    case SaveProblem::kWriteFailed: return "НЕ УДАЛОСЬ СОХРАНИТЬ"_w1251;
  }
  // Reached only by a value outside the enumeration, which is shown as damage.
  return "СОХРАНЕНИЕ ПОВРЕЖДЕНО"_w1251;
}

namespace {
constexpr int32_t kSaveMessageFrames = 90;
constexpr uint32_t kSaveDoneColour = 0x00FF00;
constexpr uint32_t kSaveRefusedColour = 0xFF4040;
}  // namespace

void QuickSave() {
  // The result is not tested: without the folder, creating the temporary file fails and that is
  // reported.
  PlatformCreateFolder(kSaveFolder);
  // The confirmation is part of the save: a game loaded from it shows what
  // this one shows in the next frame.
  ShowMessage("ИГРА СОХРАНЕНА"_w1251, kSaveMessageFrames, kSaveDoneColour);
  SaveReport report;
  // A failed save shows its refusal after the confirmation already set above.
  if (!WriteSavedGame(kQuickSavePath, &report))
    ShowMessage(SaveProblemMessage(report.problem), kSaveMessageFrames, kSaveRefusedColour);
}

void QuickLoad() {
  SaveReport report;
  // The live key latches are kept because the key that asked for the load is probably still down.
  if (LoadSavedGame(kQuickSavePath, &report, 1)) {
    // The message must follow the load, as Commit puts the saved message into the live state.
    ShowMessage(SaveProblemMessage(SaveProblem::kNone), kSaveMessageFrames, kSaveDoneColour);
  } else {
    ShowMessage(SaveProblemMessage(report.problem), kSaveMessageFrames, kSaveRefusedColour);
  }
}
