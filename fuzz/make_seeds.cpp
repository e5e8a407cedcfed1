// Writes the generated seed inputs of the fuzz targets:
//   murok-fuzz-seeds OUT_DIR
// makes OUT_DIR/<target>/ with level files of every version and section
// (built in memory), texture packs, and the level source texts of those
// levels (their dumps).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/saved_game.h"
#include "app/shell.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scene/scene_player.h"
#include "app/level_start.h"
#include "world/level_loader.h"
#include "world/map_grid.h"
#include "support/level_builder.h"
#include "tools/levelsrc/level_source.h"

namespace fs = std::filesystem;

namespace {
fs::path gOut;

// Creates the target's directory when needed and replaces a file of the same name, so the tool can
// run again over an old OUT_DIR.
void Write(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(gOut / target);
  std::ofstream out(gOut / target / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<TestLevel> Levels() {
  std::vector<TestLevel> levels;
  for (uint16_t v = 1; v <= 5; ++v) {
    TestLevel s;
    s.version = v;
    s.entities.push_back(MakeEntity(v == 1 ? 200 << 16 : 200, v == 1 ? 300 << 16 : 300, 13));
    s.entities.push_back(MakeEntity(v == 1 ? 500 << 16 : 500, v == 1 ? 300 << 16 : 300, 11, 0, 0x8000));
    if (v >= 2) {
      s.SetCell(5, 5, kTilePortal);
      s.portals.push_back(MakePortal(5, 5, "next.dat", 3, 3, 64, 1));
    }
    levels.push_back(s);
  }
  // Everything at once: entities of every kind, doors, glass, a portal, a
  // whole scene, lights of every type.
  TestLevel s;
  s.startX = 3;
  s.startY = 4;
  s.startAngle = 200;
  s.sceneFlags = 1;
  s.SetCell(10, 10, kTilePortal);
  s.SetCell(12, 12, kTileClosedDoor);
  s.SetCell(13, 12, kTileOpenDoor);
  s.SetCell(8, 3, kTileGlass);
  const uint32_t kinds[] = {13, 14, 15, 12, 10, 11};
  const uint32_t behaviours[] = {0x00030A20, 0, 0, 4, 5, 0};
  for (int i = 0; i < 6; ++i) s.entities.push_back(MakeEntity(200 + 100 * i, 300, kinds[i], behaviours[i]));
  s.portals.push_back(MakePortal(10, 10, "next.dat", 5, 6, 128, 1));
  s.texts.push_back(MakeText("Hello\nthere"));
  s.texts.push_back(MakeText("step.wav"));
  s.events.push_back(MakeEvent(0, kSceneShowText, 0, 60));
  s.events.push_back(MakeEvent(5, kSceneMoveCamera, 400, 400, 30));
  s.events.push_back(MakeEvent(10, kScenePlaySound, 1, 0, 0, 1));
  s.events.push_back(MakeEvent(20, kSceneTurnCamera, 300, 20));
  s.events.push_back(MakeEvent(30, kSceneFade, 8, 10));
  s.events.push_back(MakeEvent(40, kSceneWait, 10));
  s.events.push_back(MakeEvent(50, kSceneHideText));
  s.events.push_back(MakeEvent(55, kScenePlaySound, 0xFFFFFFFF));
  s.events.push_back(MakeEvent(58, kSceneUsePortal, 0));
  s.events.push_back(MakeEvent(60, kSceneEnd));
  s.lighting = {2, 50, 1, 500, 200, 30, 1, 0};
  s.lights.push_back(MakeLight(100, 200, 300, 180, kLightPulse, kLightActive | kLightFlicker, 0x336699, 7));
  s.lights.push_back(MakeLight(600, 600, 200, 255, kLightStatic, kLightActive | kLightNeedsSight));
  s.lights.push_back(MakeLight(900, 300, 400, 100, kLightSteady));
  for (int i = 0; i < 1024; ++i) s.lightmap[i] = 0x101010u * static_cast<uint32_t>(i % 16);
  levels.push_back(s);
  TestLevel open;
  open.FillMap(0);
  levels.push_back(open);
  return levels;
}
// A saved game after a walk with a shot, led by the fuzz target's byte that
// asks for its CRC to be made right. A level from memory is saved as if it
// were the built-in one, so that the fuzz target (which has no level file)
// accepts it.
void WriteSavedGameSeed(const std::string& name, const std::vector<uint8_t>* level) {
  FuzzBootEngine();
  if (level) {
    FuzzClearFiles();
    FuzzAddFile("assets\\seed.dat", level->data(), level->size());
    if (!LoadLevel("seed.dat", -1, -1, 0)) std::fprintf(stderr, "murok-fuzz-seeds: the seed level does not load\n");
  }
  gEngine.shell.window = PlatformForegroundWindow();
  for (int frame = 0; frame < 40; ++frame) {
    HeadlessSetKey(kVkW, frame < 30);
    HeadlessSetKey(kVkSpace, frame == 20);
    RunFrame();
  }
  gEngine.world.levelPath[0] = 0;
  const uint32_t size = EncodeSavedGame(nullptr);
  std::vector<uint8_t> bytes = {1};
  bytes.insert(bytes.end(), gEngine.saves.bytes, gEngine.saves.bytes + size);
  Write("saved_game", name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: murok-fuzz-seeds OUT_DIR\n");
    return 2;
  }
  gOut = argv[1];
  int n = 0;
  for (const TestLevel& s : Levels()) {
    std::vector<uint8_t> bytes = BuildLevelBytes(s);
    const std::string name = "generated-" + std::to_string(n++) + ".dat";
    Write("level", name, bytes);
    Write("level_dump", name, bytes);
    std::string text, error;
    if (DumpLevelFile(bytes, text, error)) Write("level_source", name + ".lvl", std::vector<uint8_t>(text.begin(), text.end()));
  }
  for (int count : {1, 2}) {
    std::vector<uint8_t> pack = {'M', 'R', 'T', 'X', 1, 0, static_cast<uint8_t>(count), 0};
    for (int i = 0; i < count * 16384; ++i) {
      uint32_t texel = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
      for (int k = 0; k < 4; ++k) pack.push_back(static_cast<uint8_t>(texel >> (8 * k)));
    }
    Write("texture_pack", "pack-" + std::to_string(count) + ".bin", pack);
  }
  Write("texture_pack", "header-only.bin", {'M', 'R', 'T', 'X', 1, 0, 1, 0});
  Write("preview", "template.bin", {});
  WriteSavedGameSeed("built-in.murok-save", nullptr);
  const std::vector<uint8_t> everything = BuildLevelBytes(Levels().back());
  WriteSavedGameSeed("everything.murok-save", &everything);
  return 0;
}
