// murok-level build, dump, map and render: lossless round trips between level
// files and their source text, source errors, and the pictures checked
// against the engine's own state and renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/screenshot.h"
#include "lighting/light_state.h"
#include "render/raycaster.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"

#ifdef MUROK_LEVEL_EXE

namespace {

// Runs the level tool as a separate process. In these tests exit code 0 means success, 1 an input
// file that was refused and 2 a wrong command line.
ProcessResult Level(const std::vector<std::string>& args) {
  return RunProcess(MUROK_LEVEL_EXE, args);
}

// dump, then build the dump: the bytes must come back unchanged.
void ExpectDumpBuildsBack(const ScopedWorkDir& dir, const std::vector<uint8_t>& bytes, const std::string& what) {
  dir.WriteFile("in.dat", bytes);
  ProcessResult dump = Level({"dump", "in.dat", "-o", "in.lvl"});
  ASSERT_EQ(dump.exitCode, 0) << what << ": " << dump.err;
  // Some levels fed in here hold values the game refuses, and the round trip has to keep them,
  // hence --unchecked.
  ProcessResult build = Level({"build", "in.lvl", "-o", "out.dat", "--unchecked"});
  ASSERT_EQ(build.exitCode, 0) << what << ": " << build.err;
  EXPECT_EQ(dir.ReadFile("out.dat"), bytes) << what << "\n" << std::string(dir.ReadFile("in.lvl").begin(), dir.ReadFile("in.lvl").end());
}

PortalRecord PortalWithPad(uint8_t cx, uint8_t cy) {
  // The zero of "next.dat" is at index 8, so bytes 10 and 31 lie behind the name and do not change
  // it for a reader of the string.
  PortalRecord p = MakePortal(cx, cy, "next.dat", 3, 4, 200, 1);
  p.targetName[10] = 0x07;  // bytes after the terminator, kept by the dump
  p.targetName[31] = 'z';
  p.reserved = 9;
  return p;
}

std::vector<TestLevel> GeneratedLevels() {
  std::vector<TestLevel> levels;
  {
    TestLevel v1;  // 16.16 positions with fractions; the ignored count fields hold values
    v1.version = 1;
    // The low 16 bits are the fraction, which the game drops on loading but the dump has to write
    // out exactly. The second entity has a negative x, outside the map.
    v1.entities.push_back(MakeEntity((100 << 16) | 0x8001, (2000 << 16) | 0xFFFF, 13, 0x05030A01, 0x8000));
    v1.entities.push_back(MakeEntity(-(5 << 16), 7 << 16, 11));
    // No records stand behind these counts. Version 1 ignores them, yet they are bytes of the
    // header and have to come back.
    v1.portalCount = 5;
    v1.eventCount = 2;
    v1.textCount = 1;
    v1.lightCount = 3;
    v1.reserved = 0xBEEF;
    v1.sceneFlags = 1;
    v1.startAngle = 511;
    levels.push_back(v1);
  }
  for (uint16_t version : {2, 3}) {
    TestLevel v;
    v.version = version;
    v.SetCell(5, 5, 10);
    v.portals.push_back(PortalWithPad(5, 5));
    // The 32-byte field is full at the X, so the ending is cut off. A fade value of 2 is also
    // outside what the game accepts.
    PortalRecord raw = MakePortal(6, 6, "0123456789012345678901234567890X.dat", 1, 1, 0, 2);  // no terminator
    v.portals.push_back(raw);
    v.entities.push_back(MakeEntity(300, 400, 7, 0xFFFFFFFF, 0x100000));
    v.entities.back().distanceSq = 12345;
    v.eventCount = 4;
    v.ceilingColour = 0xFF123456;  // top byte ignored by the game
    levels.push_back(v);
  }
  {
    TestLevel v4;
    v4.version = 4;
    v4.sceneFlags = 1;
    v4.texts.push_back(MakeText("intro.wav"));
    // The length is given outright: C0, C1, newline, 98, space and 01 are 6 bytes. The zero then
    // falls at byte 6.
    SceneText odd = MakeText(std::string("\xC0\xC1\n\x98 \x01", 6));
    odd.bytes[20] = 'p';  // after the terminator
    v4.texts.push_back(odd);
    SceneText full;
    std::memset(full.bytes, 'A', sizeof full.bytes);  // no terminator at all
    v4.texts.push_back(full);
    // Opcodes are given as bare numbers and mixed with flag words 1, 4 and 5 and an operand of
    // 0xFFFFFFFF. Each event has to come back as the same 16 bytes.
    v4.events = {MakeEvent(0, 6, 0, 0, 0, 1), MakeEvent(0, 5, 7, 8, 9),  MakeEvent(3, 2, 100, 200, 30, 4),
                 MakeEvent(9, 6, 0xFFFFFFFF), MakeEvent(9, 12, 1, 2, 3, 5), MakeEvent(70, 4, 1, 0, 0xABC),
                 MakeEvent(80, 8, 0), MakeEvent(90, 0, 0, 1)};
    v4.lightCount = 2;
    v4.reserved = 1;
    levels.push_back(v4);
  }
  {
    TestLevel v5;
    v5.lighting = {7, 300, 2, 10, 999, 0, 2, 1};  // out of range on purpose: the dump keeps it
    v5.lights = {MakeLight(100, 200, 300, 200, kLightStatic, kLightActive | kLightNeedsSight, 0x102030),
                 MakeLight(1, 2, 3, 4, kLightSteady, kLightActive | kLightFlicker, 0xFF000000, 5),
                 MakeLight(5, 6, 7, 8, kLightPulse, 0, 0xFFFFFF), MakeLight(9, 9, 9, 9, 2, 9, 0x123)};
    v5.lights[1].currentIntensity = 77;
    v5.lights[2].reserved = 3;
    // Cells divisible by 3 keep the default, the rest count upward: cell 1 is 0x010203, cell 2 is
    // 0x020406. From cell 256 on (0x01020300) the product needs more than 24 bits, so values above
    // the engine's colour limit are stored too.
    for (int i = 0; i < kMapCells; ++i) v5.lightmap[i] = i % 3 == 0 ? 0x282828 : static_cast<uint32_t>(i * 0x010203);
    v5.lightmap[1023] = 0xFF000001;
    v5.entities.push_back(MakeEntity(64, 64, 0));
    levels.push_back(v5);
  }
  return levels;
}

TEST(LevelTools, DumpThenBuildGivesBackEveryVersionByteForByte) {
  ScopedWorkDir dir;
  for (const TestLevel& spec : GeneratedLevels())
    ExpectDumpBuildsBack(dir, BuildLevelBytes(spec), "version " + std::to_string(spec.version));
}

TEST(LevelTools, DemoLevelsSurviveTextBinaryTextBinary) {
  ScopedWorkDir dir;
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MUROK_SOURCE_DIR) + "/levels")) {
    if (entry.path().extension() != ".lvl") continue;
    ++levels;
    const std::string name = entry.path().filename().string();
    // Built without --unchecked, unlike the rebuild in the helper, so the demo levels have to be
    // accepted by a normal build.
    ProcessResult build = Level({"build", entry.path().string(), "-o", "a.dat"});
    ASSERT_EQ(build.exitCode, 0) << name << ": " << build.err;
    const std::vector<uint8_t> first = dir.ReadFile("a.dat");
    ExpectDumpBuildsBack(dir, first, name);
    // The dump of the rebuilt file is the same text as the first dump.
    const std::vector<uint8_t> text = dir.ReadFile("in.lvl");
    // The helper leaves in.lvl and out.dat behind, so this step has to follow it in the same
    // directory.
    ASSERT_EQ(Level({"dump", "out.dat", "-o", "again.lvl"}).exitCode, 0);
    EXPECT_EQ(dir.ReadFile("again.lvl"), text) << name;
  }
  // Without a lower bound the test would pass on an empty levels directory.
  EXPECT_GE(levels, 3);
}

TEST(LevelTools, SourceErrorsNameLineAndColumn) {
  const std::string row = std::string(32, '.') + "\n";
  std::string fullMap = "map\n";
  for (int i = 0; i < 32; ++i) fullMap += row;
  struct Case {
    std::string source;
    std::string expected;  // after "src.lvl:"
  };
  const Case cases[] = {
      {"version 6\n", "1:9: version must be 1 to 5, not 6"},
      {"start 1 1\nversion 4\n", "2:1: version must be the first statement"},
      {"# a comment\nmap\n" + row + "....Q" + std::string(27, '.') + "\n", "4:5: unknown map character 'Q'"},
      {"map\n" + row + "...\n", "3:1: map row 1 has 3 cells, it needs 32"},
      {"map\n" + row + std::string(32, '.'), "3:1: the map has 2 rows, it needs 32"},
      {"map\n" + row + "\n", "3:1: map row 1 has 0 cells, it needs 32"},
      {"text hello \"Привет, \xE6\x97\xA5\"\n", "1:12: character U+65E5"},
      {"entity dragon 1 2\n", "1:8: unknown entity kind \"dragon\""},
      {"entity enemy cell 3 40\n", "1:21: cell y must be 0 to 31, not 40"},
      {"version 1\n" + fullMap + "portal 1 1 \"x.dat\" to 2 2\n", "35:1: portal needs level version 2 or later"},
      {"event 0 show nothere 10\n", "1:14: no text named \"nothere\""},
      {"light pulse 10 10 colour=blue\n", "1:26: colour must be #RRGGBB or 0xRRGGBB"},
      {"lighting mode=dynamic bright=3\n", "1:23: unknown option bright="},
      {"text t \"unclosed\n", "1:8: string is not closed"},
  };
  for (const Case& c : cases) {
    // Each case gets a new directory, so an out.dat found below can only come from this run.
    ScopedWorkDir dir;
    dir.WriteText("src.lvl", c.source);
    ProcessResult r = Level({"build", "src.lvl", "-o", "out.dat"});
    EXPECT_EQ(r.exitCode, 1) << c.source;
    EXPECT_EQ(r.err.rfind("src.lvl:" + c.expected, 0), 0u) << "got: " << r.err;
    EXPECT_FALSE(std::filesystem::exists("out.dat"));
  }
}

// A small level with something of everything the pictures show.
TestLevel PictureLevel() {
  TestLevel s;
  s.startX = 4;
  s.startY = 6;
  s.startAngle = 20;
  s.SetCell(8, 6, 5);
  s.SetCell(9, 9, 8);
  s.SetCell(3, 3, 4);
  s.SetCell(12, 4, 10);
  s.portals.push_back(MakePortal(12, 4, "next.dat", 2, 2, 0, 1));
  // Positions off the cell centre show that entities are drawn where they stand: the last one's y
  // of 512 is the line between rows 7 and 8.
  s.entities = {MakeEntity(10 * 64 + 32, 10 * 64 + 32, 13), MakeEntity(7 * 64, 5 * 64 + 20, 11),
                MakeEntity(6 * 64 + 32, 8 * 64, 14)};
  s.lighting.mode = 2;
  s.lights = {MakeLight(7 * 64, 6 * 64, 300, 220, kLightPulse, kLightActive | kLightFlicker, 0xFF4020),
              MakeLight(2 * 64, 8 * 64, 200, 200, kLightStatic, kLightActive, 0x20FF20)};
  // The colour rises by column, at most to 0x404040 + 31 * 0x030100 = 0x9D5F40, so no channel
  // carries into the next.
  for (int i = 0; i < kMapCells; ++i) s.lightmap[i] = 0x404040 + (i % 32) * 0x030100;
  return s;
}

std::vector<uint32_t> BmpPixels(const std::vector<uint8_t>& b, int& width, int& height) {
  width = height = 0;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
  std::memcpy(&width, &b[18], 4);
  std::memcpy(&height, &b[22], 4);
  // A negative height in the file marks rows stored from the top down, so the first pixel is the
  // top left corner.
  height = -height;  // top-down
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (b.size() != 54 + pixels.size() * 4) return {};
  std::memcpy(pixels.data(), &b[54], pixels.size() * 4);
  return pixels;
}

TEST(LevelTools, RenderWritesTheEngineFrameForTheSamePose) {
  ScopedWorkDir dir;
  WriteLevel(dir, "pic.dat", PictureLevel());
  // The engine gets an absolute path, since a bare name would be looked for under assets, where
  // this file is not.
  const std::string path = dir.path() + "/pic.dat";
  struct Case {
    std::vector<std::string> options;
    int32_t cell[2];  // -1: the level's start
    int32_t angle;
    int32_t mode;
  };
  const Case cases[] = {{{}, {-1, -1}, -1, -1},
                        {{"--cell", "5,8", "--angle", "480", "--mode", "dynamic"}, {5, 8}, 480, 2},
                        {{"--mode", "0"}, {-1, -1}, -1, 0},
                        {{"--cell", "3,7", "--mode", "baked"}, {3, 7}, -1, 1}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", "pic.dat", "-o", "view.bmp"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProcessResult r = Level(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Booting for each case gives the lights the same starting state every time. One AnimateLights
    // call before RenderWorld is part of the expected frame, as the level has a pulsing,
    // flickering light.
    BootEngineForTest();
    ASSERT_EQ(LoadLevel(path.c_str(), -1, -1, 0), 1);
    if (c.cell[0] >= 0) {
      gEngine.player.x = c.cell[0] * 64 + 32;
      gEngine.player.y = c.cell[1] * 64 + 32;
    }
    if (c.angle >= 0) gEngine.player.angle = c.angle;
    if (c.mode >= 0) gEngine.light.LightingMode = c.mode;
    AnimateLights();
    RenderWorld();
    std::vector<uint8_t> expected(kScreenshotHeader, kScreenshotHeader + 54);
    const auto* frame = reinterpret_cast<const uint8_t*>(gEngine.frame.pixels);
    expected.insert(expected.end(), frame, frame + sizeof gEngine.frame.pixels);
    EXPECT_EQ(dir.ReadFile("view.bmp"), expected) << (c.options.empty() ? "start" : c.options[0]);
  }
}

TEST(LevelTools, MapShowsCellsEntitiesPortalsAndStartWhereTheEngineHasThem) {
  ScopedWorkDir dir;
  WriteLevel(dir, "pic.dat", PictureLevel());
  ProcessResult r = Level({"map", "pic.dat", "-o", "map.bmp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w, h;
  std::vector<uint32_t> px = BmpPixels(dir.ReadFile("map.bmp"), w, h);
  ASSERT_EQ(w, 32 * 16 + 320);
  ASSERT_EQ(h, 512);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };

  BootEngineForTest();  // the same procedural textures the tool drew with
  // A plate wall: its own texture, sampled every 8th texel, at 7/8 brightness.
  const uint32_t texel = gEngine.textures.slots[4][40 * 128 + 40];
  // Pixel 5 of a 16-pixel cell samples texel 5 * 8 = 40 of a 128-texel row, in both directions.
  // Brightness is cut per channel with integer division, for example 255 * 7 / 8 = 223.
  const uint32_t dim = ((((texel >> 16) & 0xFF) * 7 / 8) << 16) | ((((texel >> 8) & 0xFF) * 7 / 8) << 8) |
                       ((texel & 0xFF) * 7 / 8);
  EXPECT_EQ(at(3 * 16 + 5, 3 * 16 + 5), dim);
  // An empty cell shows its lightmap colour; the cell's top-left edge is a grid line.
  EXPECT_EQ(at(20 * 16 + 5, 20 * 16 + 5), (0x404040u + 20 * 0x030100) | 0x101010);
  EXPECT_EQ(at(8 * 16 + 8, 6 * 16), 0xFF9020u);          // closed door frame
  EXPECT_EQ(at(9 * 16, 9 * 16 + 8), 0x80D0FFu);          // glass edge
  EXPECT_EQ(at(12 * 16, 4 * 16 + 8), 0xFF40FFu);         // portal frame
  // One map pixel is 4 world units: the enemy at 10 * 64 + 32 = 672 is drawn at 168, which is 10 *
  // 16 + 8, and the medkit's y of 512 becomes 128.
  EXPECT_EQ(at(10 * 16 + 8 - 5, 10 * 16 + 8), 0xFF3030u);  // enemy disc, left of its letter
  EXPECT_EQ(at(6 * 16 + 8 - 5, 8 * 16), 0x30E040u);      // medkit
  EXPECT_EQ(at(4 * 16 + 8, 6 * 16 + 8), 0x40FF40u);      // start
  // The portal's target is written next to it: light magenta text right of the cell.
  int labelPixels = 0;
  // The glyphs are not compared; enough pixels of the label colour in the 120 by 16 box right of
  // cell (12, 4) will do.
  for (int y = 4 * 16; y < 5 * 16; ++y)
    for (int x = 13 * 16; x < 13 * 16 + 120; ++x) labelPixels += at(x, y) == 0xFF80FFu;
  EXPECT_GT(labelPixels, 40);
}

TEST(LevelTools, MapAndRenderHelpUsageAndRejections) {
  ScopedWorkDir dir;
  for (const char* command : {"map", "render"}) {
    ProcessResult help = Level({command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: murok-level ") + command, 0), 0u) << help.out;
    EXPECT_EQ(Level({command, "level.dat"}).exitCode, 2);  // no -o
    ProcessResult missing = Level({command, "missing.dat", "-o", "x.bmp"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("missing.dat: rejected"), std::string::npos) << missing.err;
  }
  WriteLevel(dir, "pic.dat", PictureLevel());
  // Column 32 and angle 512 are one past the last valid values. They count as command line errors
  // although pic.dat itself is valid.
  EXPECT_EQ(Level({"render", "pic.dat", "-o", "x.bmp", "--cell", "32,1"}).exitCode, 2);
  EXPECT_EQ(Level({"render", "pic.dat", "-o", "x.bmp", "--angle", "512"}).exitCode, 2);
  EXPECT_EQ(Level({"render", "pic.dat", "-o", "x.bmp", "--mode", "bright"}).exitCode, 2);
  EXPECT_EQ(Level({"map", "pic.dat", "-o", "x.bmp", "--scale", "4"}).exitCode, 2);
  ProcessResult list = Level({"--help"});
  EXPECT_NE(list.out.find("  map "), std::string::npos);
  EXPECT_NE(list.out.find("  render "), std::string::npos);
}

}  // namespace

#endif  // MUROK_LEVEL_EXE
