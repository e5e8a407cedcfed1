/*
 * Tests how level files are read, checked and installed, from raw bytes on disk to the global
 * gEngine. Most tests describe a level in a TestLevel, spoil one part of it, write it to a scratch
 * directory and compare the result with a reason string or with engine state. ReadLevel only
 * checks while LoadLevel also installs, and neither a read nor a failed load may change gEngine
 * outside its staging buffers. The name, path, lighting and scene checks are also called directly,
 * the scene check on records placed in staging first. Because gEngine is shared by the process,
 * both fixtures reset it before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "lighting/light_model.h"
#include "lighting/light_state.h"
#include "scene/scene_player.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "world/level_loader.h"
#include "world/tile_codes.h"

namespace {

// A version-5 level that uses every section: an entity, a portal on a
// portal tile, a two-text scene, one light and a non-uniform lightmap.
TestLevel FullLevel() {
  TestLevel s;
  s.startX = 3;
  s.startY = 4;
  s.startAngle = 200;
  s.ceilingColour = 0xAB123456;
  s.floorColour = 0xCD654321;
  s.sceneFlags = 1;
  // This tile and the portal record below have to agree, since a portal tile without a record is
  // rejected. Tests that drop to version 1 must clear the tile or expect that reason.
  s.SetCell(10, 10, kTilePortal);
  s.SetCell(12, 12, kTileClosedDoor);
  s.entities.push_back(MakeEntity(200, 300, 3, 0xDEADBEEF, 0x20000));
  s.portals.push_back(MakePortal(10, 10, "next.dat", 5, 6, 128, 1));
  s.texts.push_back(MakeText("Hello\nthere"));
  s.texts.push_back(MakeText("step.wav"));
  s.events.push_back(MakeEvent(0, kSceneShowText, 0, 60));
  s.events.push_back(MakeEvent(10, kScenePlaySound, 1, 0, 0, 1));
  s.events.push_back(MakeEvent(60, kSceneEnd));
  s.lighting = {2, 50, 0, 500, 200, 30, 1, 0};
  s.lights.push_back(MakeLight(100, 200, 300, 180, kLightPulse, kLightActive | kLightFlicker, 0x336699, 7));
  s.lightmap[5] = 0x112233;
  return s;
}

// gEngine's bytes with the staging buffers blanked: all the live state.
std::vector<uint8_t> LiveBytes() {
  // Comparing raw bytes also catches a change in a field that no test names. Staging has to be
  // left out because a load may fill it before it finds the file at fault.
  std::vector<uint8_t> b(sizeof(EngineState));
  std::memcpy(b.data(), &gEngine, sizeof(EngineState));
  const size_t at = static_cast<size_t>(reinterpret_cast<const uint8_t*>(&gEngine.staging) -
                                        reinterpret_cast<const uint8_t*>(&gEngine));
  std::memset(b.data() + at, 0, sizeof(LevelStaging));
  return b;
}

// Runs only the read and check step and folds the result into one string, "ok" or the reason from
// the report. A cell of (-1, -1) asks for the start stored in the file.
std::string ReasonFor(const char* name, int32_t cx = -1, int32_t cy = -1, uint32_t angle = 0) {
  LevelLoadReport report = {};
  if (ReadLevel(name, cx, cy, angle, &report)) return "ok";
  return report.reason;
}

// GoogleTest builds a new fixture object for each test, so each gets its own scratch directory,
// which already exists when SetUp boots the engine.
class LevelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { BootEngineForTest(); }
  ScopedWorkDir dir;
};

TEST_F(LevelLoaderTest, CommitInstallsEveryPartOfTheLevel) {
  // Old state is planted in two kinds: health belongs to the player and has to survive the load,
  // while the muzzle flash light, cannotLoadTimer and the running scene have to be gone after it.
  gEngine.stats.health = 37;
  gEngine.light.flashlightOn = 0;
  SetMuzzleFlashLight(100, 100);
  gEngine.transition.cannotLoadTimer = 99;
  gEngine.scene.playing = 1;
  const TestLevel s = FullLevel();
  WriteLevel(dir, "assets/full.dat", s);

  ASSERT_EQ(LoadLevel("full.dat", -1, -1, 0), 1);

  EXPECT_EQ(0, std::memcmp(gEngine.world.grid.cells, s.map, 1024));
  EXPECT_EQ(gEngine.entities.count, 1);
  EXPECT_EQ(0, std::memcmp(&gEngine.entities.records[0], &s.entities[0], sizeof(EntityRecord)));
  EXPECT_EQ(gEngine.transition.portalCount, 1);
  EXPECT_EQ(0, std::memcmp(&gEngine.portals.records[0], &s.portals[0], sizeof(PortalRecord)));
  EXPECT_EQ(gEngine.scene.eventCount, 3);
  EXPECT_EQ(gEngine.scene.textCount, 2);
  EXPECT_EQ(gEngine.scene.sceneFlags, 1);
  // Scene flag bit 0 in the file becomes autostart, but the load itself leaves playing at 0 even
  // though a scene was running before.
  EXPECT_EQ(gEngine.scene.autostart, 1);
  EXPECT_EQ(gEngine.scene.playing, 0);
  EXPECT_EQ(0, std::memcmp(gEngine.sceneTables.events, s.events.data(), 3 * sizeof(SceneEvent)));
  EXPECT_STREQ(gEngine.sceneTables.texts[1].bytes, "step.wav");
  EXPECT_EQ(gEngine.world.ceilingColour, 0x123456u);
  EXPECT_EQ(gEngine.world.floorColour, 0x654321u);
  // A start cell becomes the centre of its 64-unit square: 3 * 64 + 32 = 224 and 4 * 64 + 32 =
  // 288. lastCell is the same cell as a row-major index, 4 * 32 + 3 = 131.
  EXPECT_EQ(gEngine.player.x, 3 * 64 + 32);
  EXPECT_EQ(gEngine.player.y, 4 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 200);
  EXPECT_EQ(gEngine.transition.lastCell, 4 * 32 + 3);
  EXPECT_EQ(gEngine.transition.cannotLoadTimer, 0);
  EXPECT_STREQ(gEngine.world.levelPath, "assets\\full.dat");
  // Lighting comes from the file; player's choices and fading lights are gone.
  EXPECT_EQ(gEngine.light.LightingMode, 2);
  EXPECT_EQ(gEngine.light.ambientLevel, 50);
  EXPECT_EQ(gEngine.light.flashlightOn, 0);
  EXPECT_EQ(gEngine.light.flashlightRange, 500);
  EXPECT_EQ(gEngine.light.flashlightCone, 30);
  // File lights start at slot 1, and with at most 13 of them they end at slot 13. Slot 14 is
  // beyond their reach and has to be empty after a load.
  EXPECT_EQ(0, std::memcmp(&gEngine.light.lightSlots[1], &s.lights[0], sizeof(LightRecord)));
  EXPECT_EQ(gEngine.light.lightSlots[14].flags, 0u);
  EXPECT_EQ(gEngine.light.Lightmap[5], 0x112233u);
  EXPECT_EQ(gEngine.light.Lightmap[6], 0x282828u);
  EXPECT_EQ(gEngine.stats.health, 37);
}

// Version 4 has no lighting section, so the load installs built-in values instead of keeping what
// was there. Both planted values differ from the built-in ones, so a load that skipped lighting
// would fail here.
TEST_F(LevelLoaderTest, LevelFlashlightSettingOverridesThePlayersChoice) {
  TestLevel s;
  s.version = 4;  // built-in lighting: flashlight on
  WriteLevel(dir, "assets/a.dat", s);
  gEngine.light.flashlightOn = 0;
  gEngine.light.LightingMode = 2;
  ASSERT_EQ(LoadLevel("a.dat", -1, -1, 0), 1);
  EXPECT_EQ(gEngine.light.flashlightOn, 1);
  EXPECT_EQ(gEngine.light.LightingMode, 0);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(gEngine.light.Lightmap[i], 0x282828u);
}

TEST_F(LevelLoaderTest, CallerStartReplacesTheFileStart) {
  WriteLevel(dir, "assets/a.dat", FullLevel());
  // Cell (7, 8) gives x = 480, y = 544 and lastCell 263. Angle 511 is the highest accepted, and
  // the file's own start at (3, 4) must not show through.
  ASSERT_EQ(LoadLevel("a.dat", 7, 8, 511), 1);
  EXPECT_EQ(gEngine.player.x, 7 * 64 + 32);
  EXPECT_EQ(gEngine.player.y, 8 * 64 + 32);
  EXPECT_EQ(gEngine.player.angle, 511);
  EXPECT_EQ(gEngine.transition.lastCell, 8 * 32 + 7);
}

TEST_F(LevelLoaderTest, ValidateOnlyChangesNoLiveState) {
  WriteLevel(dir, "assets/a.dat", FullLevel());
  const std::vector<uint8_t> before = LiveBytes();
  LevelLoadReport report = {};
  EXPECT_EQ(ReadLevel("a.dat", -1, -1, 0, &report), 1);
  EXPECT_STREQ(report.reason, "");
  EXPECT_TRUE(before == LiveBytes());
}

// Exact size per version; one byte more or less is rejected.
TEST_F(LevelLoaderTest, FileSizeMustMatchTheFormulaInEveryVersion) {
  for (uint16_t v = 1; v <= 5; ++v) {
    SCOPED_TRACE(v);
    TestLevel s = FullLevel();
    s.version = v;
    // Version 1 stores no portal records, so the portal tile has to go, or the map check would
    // reject the file for a reason that has nothing to do with size.
    if (v == 1) s.SetCell(10, 10, 0);  // no portals in version 1
    if (v < 4) s.sceneFlags = 0;
    // Header 38, map 1024 and one entity of 24 make 1086 bytes. A portal adds 42 from version 2
    // (1128), three events and two texts add 48 + 192 from version 4 (1368), and version 5 adds a
    // lighting header of 32, one light of 40 and 4 bytes for each of 1024 lightmap cells (5536).
    const size_t expected = 38 + 1024 + 24 + (v >= 2 ? 42 : 0) + (v >= 4 ? 3 * 16 + 2 * 96 : 0) +
                            (v == 5 ? 32 + 40 + 4096 : 0);
    EXPECT_EQ(BuildLevelBytes(s).size(), expected);
    WriteLevel(dir, "assets/a.dat", s);
    EXPECT_EQ(ReasonFor("a.dat"), "ok");
    s.trailing = {0};
    WriteLevel(dir, "assets/a.dat", s);
    EXPECT_EQ(ReasonFor("a.dat"), "file: size " + std::to_string(expected + 1) + " bytes, expected " +
                                      std::to_string(expected));
    // With the extra byte still in place, cutting one off would bring the size back to the
    // expected one.
    s.trailing.clear();
    s.truncate = 1;
    WriteLevel(dir, "assets/a.dat", s);
    EXPECT_NE(ReasonFor("a.dat").find("file: size"), std::string::npos);
  }
}

// A file 4 GiB longer than the formula has the right low 32 bits of its size.
TEST_F(LevelLoaderTest, SizeIsComparedInSixtyFourBits) {
  TestLevel s;
  WriteLevel(dir, "assets/big.dat", s);
  const std::string path = dir.path() + "/assets/big.dat";
  const uint64_t size = std::filesystem::file_size(path);
  // The error_code overload reports failure instead of throwing, so a file system that cannot hold
  // the file leads to a skip and not to a failed test.
  std::error_code ec;
  std::filesystem::resize_file(path, size + (uint64_t{1} << 32), ec);  // sparse
  if (ec) GTEST_SKIP() << "no sparse 4 GiB file here: " << ec.message();
  const std::vector<uint8_t> before = LiveBytes();
  // Both the comparison and the number in the message need 64 bits; a 32-bit size would wrap to
  // the expected value and let the file through.
  EXPECT_EQ(ReasonFor("big.dat"), "file: size " + std::to_string(size + (uint64_t{1} << 32)) +
                                      " bytes, expected " + std::to_string(size));
  EXPECT_EQ(LoadLevel("big.dat", -1, -1, 0), 0);
  EXPECT_TRUE(before == LiveBytes());
  std::filesystem::remove(path, ec);
}

// Fields that a version ignores, and rules that start at a version.
TEST_F(LevelLoaderTest, VersionDependentHeaderFields) {
  // Setting a count field such as portalCount changes the number in the header without adding
  // records, which tells an ignored count from one that is read.
  struct Case {
    const char* what;
    std::function<void(TestLevel&)> edit;
    const char* reason;
  };
  // In version 1 a portal count of 5 would need 5 * 42 = 210 more bytes, so "ok" proves it is not
  // read. In version 2 a count of 16 passes the limit and fails on size, while 17 is stopped by
  // the header check, which comes first. Cell (9, 9) is reported as 9 * 32 + 9 = 297.
  const Case cases[] = {
      {"v1 ignores the portal count", [](TestLevel& s) { s.version = 1; s.portalCount = 5; }, "ok"},
      {"v1 has no portals for a portal tile",
       [](TestLevel& s) { s.version = 1; s.portalCount = 1; s.SetCell(9, 9, kTilePortal); },
       "map cell 297: portal tile without a portal record"},
      {"v2 portal count 16 is read", [](TestLevel& s) { s.version = 2; s.portalCount = 16; }, "file: size"},
      {"v2 portal count 17", [](TestLevel& s) { s.version = 2; s.portalCount = 17; }, "header: portal count above 16"},
      {"v3 ignores scene counts and flags",
       [](TestLevel& s) { s.version = 3; s.eventCount = 200; s.textCount = 40; s.sceneFlags = 6; }, "ok"},
      {"v4 scene event count 129", [](TestLevel& s) { s.version = 4; s.eventCount = 129; },
       "header: scene event count above 128"},
      {"v4 scene text count 33", [](TestLevel& s) { s.version = 4; s.textCount = 33; },
       "header: scene text count above 32"},
      {"v4 scene flags 2", [](TestLevel& s) { s.version = 4; s.sceneFlags = 2; },
       "header: scene flags other than bit 0 set"},
      {"v4 ignores offsets 34 to 37",
       [](TestLevel& s) { s.version = 4; s.lightCount = 0xFFFF; s.reserved = 0xFFFF; }, "ok"},
      {"v5 reserved field", [](TestLevel& s) { s.reserved = 1; }, "header: reserved field is not 0"},
      {"v5 light count 14", [](TestLevel& s) { s.lightCount = 14; }, "header: light count above 13"},
      {"v5 13 lights", [](TestLevel& s) { s.lights.assign(13, MakeLight(1, 1, 1, 0)); }, "ok"},
      {"version 0", [](TestLevel& s) { s.version = 0; }, "header: version outside 1 to 5"},
      {"version 6", [](TestLevel& s) { s.version = 6; }, "header: version outside 1 to 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestLevel s;
    c.edit(s);
    WriteLevel(dir, "assets/a.dat", s);
    const std::string reason = ReasonFor("a.dat");
    // Only the start of the reason is compared, because the size message goes on with byte counts.
    EXPECT_EQ(reason.substr(0, std::strlen(c.reason)), c.reason) << reason;
  }
}

TEST_F(LevelLoaderTest, EntityRules) {
  struct Case {
    uint16_t version;
    EntityRecord e;
    const char* reason;
  };
  // Version 1 positions are 16.16 fixed point and are shifted right by 16 before the range check,
  // so 2047 means 0 there but the last valid unit from version 2 on (32 cells * 64 = 2048 units).
  // A fraction of 0xFFFF is dropped, not rounded up. The scale has to be compared unsigned: as a
  // signed number 0x80000000 is negative and would slip under the limit.
  const Case cases[] = {
      {1, MakeEntity(2047 << 16, 5 << 16, 1), "ok"},
      {1, MakeEntity((2047 << 16) | 0xFFFF, 0, 1), "ok"},
      {1, MakeEntity(2048 << 16, 5 << 16, 1), "entity 0: x outside 0 to 2047"},
      {1, MakeEntity(5 << 16, -1, 1), "entity 0: y outside 0 to 2047"},  // -1 >> 16 stays -1
      {1, MakeEntity(2047, 5, 1), "ok"},                                 // 2047 >> 16 = 0
      {2, MakeEntity(2047, 2047, 1), "ok"},
      {2, MakeEntity(2048, 0, 1), "entity 0: x outside 0 to 2047"},
      {2, MakeEntity(-1, 0, 1), "entity 0: x outside 0 to 2047"},
      {2, MakeEntity(0, 2048, 1), "entity 0: y outside 0 to 2047"},
      {5, MakeEntity(10, 10, 15, 0xFFFFFFFF, 0x100000), "ok"},
      {5, MakeEntity(10, 10, 16), "entity 0: texture not below 16"},
      {5, MakeEntity(10, 10, 1, 0, 0x100001), "entity 0: scale above 0x100000"},
      {5, MakeEntity(10, 10, 1, 0, 0x80000000), "entity 0: scale above 0x100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v" << c.version << " x=" << c.e.x << " y=" << c.e.y);
    TestLevel s;
    s.version = c.version;
    // A valid record comes first, so a check that looked only at the first entity, or named the
    // wrong index, would be caught. Its 64 is in range under both readings: in version 1 it
    // becomes 0.
    s.entities = {MakeEntity(64, 64, 2), c.e};
    WriteLevel(dir, "assets/a.dat", s);
    std::string expect = c.reason;
    if (expect != "ok") expect.replace(7, 1, "1");  // the second record is the one under test
    EXPECT_EQ(ReasonFor("a.dat"), expect);
  }
  // Version 1 positions are stored converted.
  TestLevel s;
  s.version = 1;
  // (200 << 16) + 0x8000 is 200.5, which is stored as 200.
  s.entities = {MakeEntity(100 << 16, (200 << 16) + 0x8000, 4)};
  WriteLevel(dir, "assets/a.dat", s);
  ASSERT_EQ(LoadLevel("a.dat", -1, -1, 0), 1);
  EXPECT_EQ(gEngine.entities.records[0].x, 100);
  EXPECT_EQ(gEngine.entities.records[0].y, 200);
}

TEST_F(LevelLoaderTest, PortalRules) {
  struct Case {
    const char* what;
    std::function<void(TestLevel&)> edit;
    const char* reason;
  };
  // Each case starts with a valid portal 0 on cell (9, 9), so a portal added by the case is number
  // 1 in the reasons.
  auto portal = [](TestLevel& s, PortalRecord p) { s.portals.push_back(p); };
  // The rule between tiles and records runs one way: a portal tile needs a record, but a record
  // may also sit on an empty cell or an open door. Cell (31, 31) with angle 511 is the far end of
  // the accepted destinations, and the bare tile at (20, 1) is reported as cell 1 * 32 + 20 = 52.
  const Case cases[] = {
      {"invisible trigger on an empty cell", [&](TestLevel& s) { portal(s, MakePortal(4, 4, "b.dat", 1, 1)); }, "ok"},
      {"on an open door",
       [&](TestLevel& s) { s.SetCell(4, 4, kTileOpenDoor); portal(s, MakePortal(4, 4, "b.dat", 1, 1)); }, "ok"},
      {"on a wall", [&](TestLevel& s) { portal(s, MakePortal(0, 4, "b.dat", 1, 1)); },
       "portal 1: cell is not 0, 6 or 10"},
      {"on a closed door",
       [&](TestLevel& s) { s.SetCell(4, 4, kTileClosedDoor); portal(s, MakePortal(4, 4, "b.dat", 1, 1)); },
       "portal 1: cell is not 0, 6 or 10"},
      {"two on one cell", [&](TestLevel& s) { portal(s, MakePortal(9, 9, "b.dat", 1, 1)); },
       "portal 1: cell of an earlier portal"},
      {"cell x 32", [&](TestLevel& s) { portal(s, MakePortal(32, 4, "b.dat", 1, 1)); }, "portal 1: cell outside the grid"},
      {"destination y 32", [&](TestLevel& s) { portal(s, MakePortal(4, 4, "b.dat", 1, 32)); },
       "portal 1: destination cell outside the grid"},
      {"destination angle 511", [&](TestLevel& s) { portal(s, MakePortal(4, 4, "b.dat", 31, 31, 511, 1)); }, "ok"},
      {"destination angle 512", [&](TestLevel& s) { portal(s, MakePortal(4, 4, "b.dat", 1, 1, 512)); },
       "portal 1: destination angle above 511"},
      {"fade 2", [&](TestLevel& s) { portal(s, MakePortal(4, 4, "b.dat", 1, 1, 0, 2)); },
       "portal 1: fade flag is not 0 or 1"},
      {"bad name", [&](TestLevel& s) { portal(s, MakePortal(4, 4, "b.txt", 1, 1)); },
       "portal 1: target name must end in .dat"},
      {"portal tile without record", [&](TestLevel& s) { s.SetCell(20, 1, kTilePortal); },
       "map cell 52: portal tile without a portal record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestLevel s;
    s.version = 2;
    s.SetCell(9, 9, kTilePortal);
    s.portals.push_back(MakePortal(9, 9, "a.dat", 2, 2));
    c.edit(s);
    WriteLevel(dir, "assets/a.dat", s);
    EXPECT_EQ(ReasonFor("a.dat"), c.reason);
  }
}

TEST(LevelNames, PortalNameRules) {
  struct Case {
    std::string field;  // zero-padded to 32 bytes unless it fills them
    int ok;
  };
  // At least one character has to stand before ".dat", and the ending is matched without regard to
  // case. Separators, the colon, wildcards, control bytes, 0x7F and 0xC0 are refused, but a space
  // passes. The last entry gives its length, 9, because the literal has a zero inside, where the
  // name ends.
  const Case cases[] = {
      {"a.dat", 1},
      {"LEVEL2.DAT", 1},
      {"Next.DaT", 1},
      {".dat", 0},
      {"a.da", 0},
      {"level.txt", 0},
      {"dat", 0},
      {"", 0},
      {"sub\\a.dat", 0},
      {"sub/a.dat", 0},
      {"c:a.dat", 0},
      {"a*.dat", 0}, {"a?.dat", 0}, {"a\".dat", 0}, {"a<.dat", 0}, {"a>.dat", 0}, {"a|.dat", 0},
      {"a\x7F.dat", 0},
      {"\xC0.dat", 0},
      {"a\t.dat", 0},
      {"my level.dat", 1},
      {std::string(27, 'x') + ".dat", 1},                // 31 characters and the zero
      {std::string(28, 'x') + ".dat", 0},                // 32 bytes, no zero
      {std::string("a.dat\0\x01\\\xFF", 9), 1},          // bytes after the zero are not the name's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The cleared array supplies the terminator and memcpy adds none, so a 32-byte entry leaves
    // the field without a zero. Longer entries would overrun the array.
    char field[32] = {};
    std::memcpy(field, c.field.data(), c.field.size());
    EXPECT_EQ(ValidatePortalName(field), c.ok);
  }
}

TEST(LevelNames, SoundNameRulesUseSixtyFourBytes) {
  SceneText t = MakeText("door.WAV");
  EXPECT_EQ(ValidateSoundName(t.bytes), 1);
  t = MakeText("door.dat");
  EXPECT_EQ(ValidateSoundName(t.bytes), 0);
  t = MakeText(".wav");
  EXPECT_EQ(ValidateSoundName(t.bytes), 0);
  t = MakeText("a/b.wav");
  EXPECT_EQ(ValidateSoundName(t.bytes), 0);
  // A scene text has 96 bytes, but as a sound name only its first 64 count. Here 59 + 4 = 63
  // characters leave byte 63 for the zero.
  t = MakeText(std::string(59, 's') + ".wav");  // 63 characters
  EXPECT_EQ(ValidateSoundName(t.bytes), 1);
  t = MakeText(std::string(60, 's') + ".wav");  // zero at byte 64: outside the name field
  EXPECT_EQ(ValidateSoundName(t.bytes), 0);
}

TEST(LevelPaths, ResolveLevelPath) {
  struct Case {
    const char* name;
    const char* resolved;
  };
  // A null or empty name means map.dat. A name stays as it is if it starts with a separator, has a
  // colon as second character, or begins with "assets" in any case followed by a separator. The
  // others get the prefix, so "assets" alone is taken as a file name inside the directory.
  const Case cases[] = {
      {nullptr, "assets\\map.dat"},
      {"", "assets\\map.dat"},
      {"foo.dat", "assets\\foo.dat"},
      {"AsSeTs/foo.dat", "AsSeTs/foo.dat"},
      {"ASSETS\\foo.dat", "ASSETS\\foo.dat"},
      {"assetsfoo.dat", "assets\\assetsfoo.dat"},
      {"assets", "assets\\assets"},
      {"asset/foo.dat", "assets\\asset/foo.dat"},
      {"C:\\levels\\a.dat", "C:\\levels\\a.dat"},
      {"x:", "x:"},
      {"\\levels\\a.dat", "\\levels\\a.dat"},
      {"/tmp/a.dat", "/tmp/a.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    char out[260];
    ASSERT_EQ(ResolveLevelPath(c.name, out), 1);
    EXPECT_STREQ(out, c.resolved);
  }
  // 258 characters with the prefix fit, 259 do not.
  char out[260];
  // The prefix is 7 characters, so a name of 251 resolves to 258 and one of 252 to 259. Names that
  // get no prefix meet the same limit, as "/" plus 257 characters shows.
  const std::string fits(258 - 7, 'n');
  ASSERT_EQ(ResolveLevelPath(fits.c_str(), out), 1);
  EXPECT_EQ(std::strlen(out), 258u);
  const std::string tooLong(259 - 7, 'n');
  EXPECT_EQ(ResolveLevelPath(tooLong.c_str(), out), 0);
  const std::string absoluteFits = "/" + std::string(257, 'n');
  EXPECT_EQ(ResolveLevelPath(absoluteFits.c_str(), out), 1);
  EXPECT_EQ(ResolveLevelPath((absoluteFits + "n").c_str(), out), 0);
}

TEST_F(LevelLoaderTest, NamesAreOpenedThroughThePathRules) {
  TestLevel s;
  WriteLevel(dir, "assets/foo.dat", s);
  WriteLevel(dir, "other/bar.dat", s);
  EXPECT_EQ(ReasonFor("foo.dat"), "ok");
  EXPECT_EQ(ReasonFor("AsSeTs/foo.dat"), "ok");
  EXPECT_EQ(ReasonFor("assets\\foo.dat"), "ok");
  EXPECT_EQ(ReasonFor("other/bar.dat"), "file: cannot be opened");  // looked for in assets
  EXPECT_EQ(ReasonFor((dir.path() + "/other/bar.dat").c_str()), "ok");
  EXPECT_EQ(ReasonFor(std::string(252, 'n').c_str()), "path: longer than 258 characters");
}

TEST_F(LevelLoaderTest, StartCellRules) {
  struct Case {
    const char* what;
    uint8_t code;
    int32_t cx, cy;
    uint32_t angle;
    const char* reason;
  };
  // Both coordinates at -1 select the file's start; (5, -1) and (-2, 5) do not, and are refused as
  // outside the grid. The tile code goes to the file's start cell, so "caller start in a wall"
  // relies on (0, 5) being a wall in a default level.
  const Case cases[] = {
      {"file start on a portal tile", kTilePortal, -1, -1, 0, "ok"},
      {"file start on an open door", kTileOpenDoor, -1, -1, 0, "ok"},
      {"file start on a closed door", kTileClosedDoor, -1, -1, 0, "start: cell is not 0, 6 or 10"},
      {"file start in a wall", 1, -1, -1, 0, "start: cell is not 0, 6 or 10"},
      {"caller start open", 0, 5, 5, 511, "ok"},
      {"caller start in a wall", 0, 0, 5, 0, "start: cell is not 0, 6 or 10"},
      {"caller cell x 32", 0, 32, 5, 0, "start: cell outside the grid"},
      {"caller cell y negative", 0, 5, -1, 0, "start: cell outside the grid"},
      {"caller cell x -2", 0, -2, 5, 0, "start: cell outside the grid"},
      {"caller angle 512", 0, 5, 5, 512, "start: angle above 511"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestLevel s;
    s.SetCell(s.startX, s.startY, c.code);
    // Without a record the portal tile would be rejected on its own account. The record sits on
    // (2, 2), which has to be the default start cell of TestLevel for this case to pass.
    if (c.code == kTilePortal) s.portals.push_back(MakePortal(2, 2, "x.dat", 3, 3));
    WriteLevel(dir, "assets/a.dat", s);
    EXPECT_EQ(ReasonFor("a.dat", c.cx, c.cy, c.angle), c.reason);
  }
  // The file's start is checked even when the caller gives its own.
  TestLevel s;
  s.startAngle = 512;
  WriteLevel(dir, "assets/a.dat", s);
  EXPECT_EQ(ReasonFor("a.dat", 5, 5, 0), "header: start angle above 511");
}

// Calls the scene check directly, without a file. Only text 1 of the three is a valid sound name,
// and the events in the tests refer to the texts by index.
class SceneDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    std::memset(map, 0, sizeof map);
    map[1 * 32 + 2] = 1;  // wall at cell (2, 1)
    texts = {MakeText("Hi"), MakeText("boom.wav"), MakeText("not a sound")};
  }
  // ValidateSceneData takes the counts as arguments but reads the records from gEngine.staging, so
  // they are copied there first. P is the number of portals an event may point at; with 1, only
  // index 0 is valid.
  int Validate(const std::vector<SceneEvent>& events, uint32_t flags = 0, uint32_t P = 1) {
    for (size_t i = 0; i < events.size(); ++i) gEngine.staging.sceneEvents[i] = events[i];
    for (size_t i = 0; i < texts.size(); ++i) gEngine.staging.sceneTexts[i] = texts[i];
    return ValidateSceneData(static_cast<uint32_t>(events.size()), static_cast<uint32_t>(texts.size()),
                             flags, map, P);
  }
  uint8_t map[1024];
  std::vector<SceneText> texts;
};

TEST_F(SceneDataTest, EventRules) {
  const SceneEvent end = MakeEvent(0, kSceneEnd);
  // Ticks may not go back, so an end event needs a tick at least as high as the one before it.
  auto endAt = [](uint16_t tick) { return MakeEvent(tick, kSceneEnd); };
  struct Case {
    const char* what;
    std::vector<SceneEvent> events;
    int ok;
  };
  // A duration is at most 3600, and tick plus duration has to stay within 65535: 65000 + 535
  // passes, 536 does not. The end at 65000 may follow that wait, so the order rule compares ticks
  // alone. Camera point (133, 127) lies in cell (133 / 64, 127 / 64) = (2, 1), the wall. With
  // three texts, index 2 is the last. Sound index 0xFFFFFFFF means stop and skips the text check.
  const Case cases[] = {
      {"no events", {}, 1},
      {"equal ticks", {MakeEvent(5, kSceneHideText), MakeEvent(5, kSceneHideText), endAt(5)}, 1},
      {"ticks going back", {MakeEvent(5, kSceneHideText), MakeEvent(4, kSceneHideText), endAt(5)}, 0},
      {"wait 3600", {MakeEvent(0, kSceneWait, 3600), end}, 1},
      {"wait 3601", {MakeEvent(0, kSceneWait, 3601), end}, 0},
      {"tick plus duration 65535", {MakeEvent(65000, kSceneWait, 535), endAt(65000)}, 1},
      {"tick plus duration 65536", {MakeEvent(65000, kSceneWait, 536), endAt(65000)}, 0},
      {"fade duration counts", {MakeEvent(65535, kSceneFade, 16, 1), endAt(65535)}, 0},
      {"end not last", {end, MakeEvent(0, kSceneHideText), end}, 0},
      {"last not end", {MakeEvent(0, kSceneHideText)}, 0},
      {"opcode 9", {MakeEvent(0, 9), end}, 0},
      {"flag on a wait", {MakeEvent(0, kSceneWait, 1, 0, 0, 1), end}, 0},
      {"sound loop flag", {MakeEvent(0, kScenePlaySound, 1, 0, 0, 1), end}, 1},
      {"sound flag 2", {MakeEvent(0, kScenePlaySound, 1, 0, 0, 2), end}, 0},
      {"stop sound needs no text", {MakeEvent(0, kScenePlaySound, 0xFFFFFFFF), end}, 1},
      {"sound text not a sound name", {MakeEvent(0, kScenePlaySound, 2), end}, 0},
      {"sound text index T", {MakeEvent(0, kScenePlaySound, 3), end}, 0},
      {"subtitle last text", {MakeEvent(0, kSceneShowText, 2, 3600), end}, 1},
      {"subtitle index T", {MakeEvent(0, kSceneShowText, 3, 10), end}, 0},
      {"camera move open", {MakeEvent(0, kSceneMoveCamera, 2047, 2047, 3600), end}, 1},
      {"camera move into a wall", {MakeEvent(0, kSceneMoveCamera, 2 * 64 + 5, 64 + 63, 10), end}, 0},
      {"camera move x 2048", {MakeEvent(0, kSceneMoveCamera, 2048, 0, 10), end}, 0},
      {"camera turn 511", {MakeEvent(0, kSceneTurnCamera, 511, 3600), end}, 1},
      {"camera turn 512", {MakeEvent(0, kSceneTurnCamera, 512, 10), end}, 0},
      {"fade level 17", {MakeEvent(0, kSceneFade, 17, 10), end}, 0},
      {"portal index P", {MakeEvent(0, kSceneUsePortal, 1), end}, 0},
      {"portal index below P", {MakeEvent(0, kSceneUsePortal, 0, 0xFFFFFFFF, 0xFFFFFFFF), end}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Validate(c.events), c.ok);
  }
}

TEST_F(SceneDataTest, CountsFlagsAndTexts) {
  EXPECT_EQ(Validate({}, 1), 1);
  EXPECT_EQ(Validate({}, 2), 0);
  // Staging is not filled for these two calls; the count alone has to cause the refusal.
  EXPECT_EQ(ValidateSceneData(129, 0, 0, map, 0), 0);
  EXPECT_EQ(ValidateSceneData(0, 33, 0, map, 0), 0);
  // Texts are checked even when no event uses them. Newlines and bytes above 0x7F pass, a tab does
  // not.
  texts.push_back(MakeText("line one\nline two \xC0\xFF"));
  EXPECT_EQ(Validate({}), 1);
  texts.push_back(MakeText("tab\there"));
  EXPECT_EQ(Validate({}), 0);
  // A text record has 96 bytes including its zero, so 95 characters are the most that fit.
  texts.back() = MakeText(std::string(96, 'x'));  // no terminating zero
  EXPECT_EQ(Validate({}), 0);
  texts.back() = MakeText(std::string(95, 'x'));
  EXPECT_EQ(Validate({}), 1);
}

TEST(LightingRules, HeaderAndLightBoundaries) {
  // Between them the two headers cover both ends of the accepted values: the flashlight range is
  // at its lowest, 32, in the first and at its highest, 2048, in the second. With a count of 0 the
  // light array may be null.
  const LightingHeader good = {2, 255, 1, 32, 255, 96, 1, 0};
  EXPECT_EQ(ValidateLighting(&good, nullptr, 0), 1);
  const LightingHeader high = {0, 0, 0, 2048, 0, 1, 1, 0};
  EXPECT_EQ(ValidateLighting(&high, nullptr, 0), 1);
  for (int field = 0; field < 8; ++field) {
    SCOPED_TRACE(field);
    // Each value is just outside what its field accepts, in field order, and the loop relies on
    // the header being eight 32-bit words. Range and cone also have an upper limit, tried
    // separately below.
    const uint32_t bad[8] = {3, 256, 2, 31, 256, 0, 0, 1};
    LightingHeader h = good;
    reinterpret_cast<uint32_t*>(&h)[field] = bad[field];
    EXPECT_EQ(ValidateLighting(&h, nullptr, 0), 0);
  }
  LightingHeader h = good;
  h.flashlightRange = 2049;
  EXPECT_EQ(ValidateLighting(&h, nullptr, 0), 0);
  h = good;
  h.flashlightCone = 97;
  EXPECT_EQ(ValidateLighting(&h, nullptr, 0), 0);

  // All fourteen records are valid, so only their number can cause the refusal at a count of 14.
  LightRecord lights[14];
  for (LightRecord& l : lights) l = MakeLight(2047, 2047, 2048, 255, kLightPulse, 7, 0xFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(ValidateLighting(&good, lights, 13), 1);
  EXPECT_EQ(ValidateLighting(&good, lights, 14), 0);
  struct Bad {
    int field;
    uint32_t value;
  };
  // Field is an index into the record's 32-bit words. Word 2 is refused at 0 as well as at 2049,
  // word 5 is the type and takes only 0, 1 and 4, and word 6 has three flag bits, so 7 passes and
  // 8 does not.
  const Bad bads[] = {{0, 2048}, {1, 2048}, {2, 0}, {2, 2049}, {3, 256}, {4, 256},
                      {5, 2},    {5, 3},    {5, 5}, {6, 8},    {7, 0x1000000}};
  for (const Bad& b : bads) {
    SCOPED_TRACE(testing::Message() << "field " << b.field << " = " << b.value);
    LightRecord l[2] = {lights[0], lights[0]};
    reinterpret_cast<uint32_t*>(&l[1])[b.field] = b.value;
    EXPECT_EQ(ValidateLighting(&good, l, 2), 0);
    EXPECT_EQ(ValidateLighting(&good, l, 1), 1);  // only the first L records count
  }
  lights[0].type = kLightStatic;
  EXPECT_EQ(ValidateLighting(&good, lights, 1), 1);
  lights[0].type = kLightSteady;
  EXPECT_EQ(ValidateLighting(&good, lights, 1), 1);
}

// Every kind of rejection, after a level with live scene, lights and fades:
// not one byte of live state changes.
TEST_F(LevelLoaderTest, RejectedFilesChangeNoLiveState) {
  WriteLevel(dir, "assets/full.dat", FullLevel());
  ASSERT_EQ(LoadLevel("full.dat", -1, -1, 0), 1);
  // The live state is moved away from what a load leaves, so a rejected file that reset part of it
  // would show. The flashlight is opposite to the file's setting, and the player stands 5 units
  // off the cell centre, at 224 + 5 = 229.
  AnimateLights();
  SetExplosionLight(300, 300);
  gEngine.light.flashlightOn = 1;
  gEngine.scene.playing = 1;
  gEngine.transition.cannotLoadTimer = 50;
  gEngine.player.x += 5;

  struct Case {
    const char* reason;
    std::function<void(TestLevel&)> edit;
  };
  // Truncating by the size minus 37 leaves 37 bytes, one short of a header. Counts raised without
  // records still give the count's reason, so the limits are checked before the size. Moving
  // portal 0 to x = 11 puts it on a cell that accepts it, which leaves the portal tile at 10 * 32
  // + 10 = 330 without a record.
  const Case cases[] = {
      {"header: file shorter than 38 bytes", [](TestLevel& s) { s.truncate = BuildLevelBytes(s).size() - 37; }},
      {"header: magic is not MRLV", [](TestLevel& s) { s.magic[3] = 'X'; }},
      {"header: version outside 1 to 5", [](TestLevel& s) { s.version = 7; }},
      {"header: width is not 32", [](TestLevel& s) { s.width = 31; }},
      {"header: height is not 32", [](TestLevel& s) { s.height = 64; }},
      {"header: start cell x not below 32", [](TestLevel& s) { s.startX = 32; }},
      {"header: start cell y not below 32", [](TestLevel& s) { s.startY = 0xFFFF; }},
      {"header: start angle above 511", [](TestLevel& s) { s.startAngle = 512; }},
      {"header: entity count above 32", [](TestLevel& s) { s.entityCount = 33; }},
      {"header: portal count above 16", [](TestLevel& s) { s.portalCount = 17; }},
      {"header: scene event count above 128", [](TestLevel& s) { s.eventCount = 129; }},
      {"header: scene text count above 32", [](TestLevel& s) { s.textCount = 33; }},
      {"header: reserved field is not 0", [](TestLevel& s) { s.reserved = 0x8000; }},
      {"header: light count above 13", [](TestLevel& s) { s.lightCount = 14; }},
      {"file: size", [](TestLevel& s) { s.trailing = {1, 2, 3}; }},
      {"file: size", [](TestLevel& s) { s.truncate = 1; }},
      {"lighting header: lighting mode above 2", [](TestLevel& s) { s.lighting.mode = 3; }},
      {"lighting header: format word is not 1", [](TestLevel& s) { s.lighting.formatWord = 2; }},
      {"light 0: type is not 0, 1 or 4", [](TestLevel& s) { s.lights[0].type = kLightFadeOut; }},
      {"light 0: type is not 0, 1 or 4", [](TestLevel& s) { s.lights[0].type = 2; }},
      {"lightmap cell 1023: colour above 0xFFFFFF", [](TestLevel& s) { s.lightmap[1023] = 0x01000000; }},
      {"header: scene flags other than bit 0 set", [](TestLevel& s) { s.sceneFlags = 3; }},
      {"scene text 0: control byte", [](TestLevel& s) { s.texts[0] = MakeText("a\rb"); }},
      {"scene event 1: sound name in text 1 must end in .wav", [](TestLevel& s) { s.texts[1] = MakeText("step.mp3"); }},
      {"scene event 0: end event is not the last event", [](TestLevel& s) { s.events[0].opcode = kSceneEnd; }},
      {"map cell 33: tile code 16 above 15", [](TestLevel& s) { s.map[33] = 16; }},
      {"entity 0: x outside 0 to 2047", [](TestLevel& s) { s.entities[0].x = 2048; }},
      {"entity 0: texture not below 16", [](TestLevel& s) { s.entities[0].texture = 16; }},
      {"entity 0: scale above 0x100000", [](TestLevel& s) { s.entities[0].scale = 0x100001; }},
      {"portal 0: destination angle above 511", [](TestLevel& s) { s.portals[0].destAngle = 600; }},
      {"portal 0: target name must be at least 5 characters", [](TestLevel& s) { s.portals[0] = MakePortal(10, 10, ".dat", 1, 1); }},
      {"portal 0: target name holds a character", [](TestLevel& s) { s.portals[0] = MakePortal(10, 10, "a/b.dat", 1, 1); }},
      {"portal 0: target name has no terminating zero",
       [](TestLevel& s) { s.portals[0] = MakePortal(10, 10, std::string(28, 'a') + ".dat", 1, 1); }},
      {"portal 1: cell of an earlier portal", [](TestLevel& s) { s.portals.push_back(s.portals[0]); }},
      {"portal 0: cell is not 0, 6 or 10", [](TestLevel& s) { s.SetCell(10, 10, kTileClosedDoor); }},
      {"map cell 330: portal tile without a portal record", [](TestLevel& s) { s.portals[0].cellX = 11; }},
      {"start: cell is not 0, 6 or 10", [](TestLevel& s) { s.SetCell(3, 4, 7); }},
      {"map cell 330: portal tile without", [](TestLevel& s) { s.version = 1; s.entities[0].x <<= 16; s.entities[0].y <<= 16; }},
  };
  // Taken once for all cases, so a change made by one rejected file also fails the cases after it.
  const std::vector<uint8_t> before = LiveBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TestLevel s = FullLevel();
    c.edit(s);
    WriteLevel(dir, "assets/bad.dat", s);
    LevelLoadReport report = {};
    EXPECT_EQ(LoadLevelReported("bad.dat", -1, -1, 0, &report, 1), 0);
    EXPECT_EQ(std::string(report.reason).substr(0, std::strlen(c.reason)), c.reason) << report.reason;
    EXPECT_EQ(LoadLevel("bad.dat", -1, -1, 0), 0);
    EXPECT_TRUE(before == LiveBytes());
  }
  // A missing file and an overlong name fail before there are bytes to check, and have to leave
  // the state alone too.
  EXPECT_EQ(LoadLevel("missing.dat", -1, -1, 0), 0);
  EXPECT_EQ(LoadLevel(std::string(300, 'n').c_str(), -1, -1, 0), 0);
  EXPECT_TRUE(before == LiveBytes());
}

TEST_F(LevelLoaderTest, StartLevelLoadsLaunchPathOrMapOrBuiltIn) {
  // The start columns tell the two files apart: x becomes 608 for map.dat and 736 for launch.dat.
  TestLevel s;
  s.startX = 9;
  WriteLevel(dir, "assets/map.dat", s);
  s.startX = 11;
  WriteLevel(dir, "assets/launch.dat", s);

  EXPECT_EQ(LoadStartLevel(), 1);
  EXPECT_EQ(gEngine.player.x, 9 * 64 + 32);

  std::strcpy(gEngine.LaunchLevelPath, "launch.dat");
  EXPECT_EQ(LoadStartLevel(), 1);
  EXPECT_EQ(gEngine.player.x, 11 * 64 + 32);
  EXPECT_STREQ(gEngine.world.levelPath, "assets\\launch.dat");

  // A bad launch level gives the built-in one, as a fresh boot does.
  std::strcpy(gEngine.LaunchLevelPath, "missing.dat");
  // The result is 0 although a level is in place afterwards, and map.dat, which exists here, is
  // not tried as a second choice.
  EXPECT_EQ(LoadStartLevel(), 0);
  // The cells have to be copied out first, because booting again overwrites the same global grid.
  const uint8_t* loaded = gEngine.world.grid.cells;
  std::vector<uint8_t> after(loaded, loaded + 1024);
  BootEngineForTest();
  EXPECT_EQ(0, std::memcmp(after.data(), gEngine.world.grid.cells, 1024));
}

}  // namespace
