// The demo episode built from levels/*.lvl: every level loads in the engine,
// the portals link the levels, and together they show what the engine does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/textures_in_use.h"
#include "game/entities.h"
#include "game/entity_kinds.h"
#include "game/player.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "world/grid_units.h"
#include "world/level_records.h"
#include "world/textures.h"
#include "world/tile_codes.h"

#ifdef MUROK_LEVEL_EXE

namespace {

const std::string kSource = MUROK_SOURCE_DIR;

std::vector<std::string> DemoLevelNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kSource + "/levels"))
    if (e.path().extension() == ".lvl") names.push_back(e.path().stem().string());
  return names;
}

std::vector<uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds every demo level into dir/assets/NAME.dat, as the build does.
void BuildDemo(const ScopedWorkDir& dir) {
  dir.WriteFile("assets/.keep", {});
  for (const std::string& name : DemoLevelNames()) {
    ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"build", kSource + "/levels/" + name + ".lvl",
                                                   "-o", dir.path() + "/assets/" + name + ".dat"});
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
  }
}

bool IsWav(const std::vector<uint8_t>& b) {
  return b.size() > 44 && !std::memcmp(b.data(), "RIFF", 4) && !std::memcmp(b.data() + 8, "WAVE", 4);
}

TEST(DemoLevels, LoadLinkAndStartWithTheOpeningScene) {
  ScopedWorkDir dir;
  BuildDemo(dir);
  const std::vector<std::string> names = DemoLevelNames();
  ASSERT_GE(names.size(), 3u);
  std::set<std::string> files;
  for (const std::string& n : names) files.insert(n + ".dat");
  ASSERT_TRUE(files.count("map.dat"));

  // The levels form one chain, courtyard to depot to labs to the tower, with
  // a fading portal each; the tower, where the episode ends, leads nowhere.
  const std::vector<std::string> chain = {"map.dat", "depot.dat", "labs.dat", "tower.dat"};
  for (const std::string& file : chain) ASSERT_TRUE(files.count(file)) << file;
  for (size_t n = 0; n < chain.size(); ++n) {
    BootEngineForTest();
    ASSERT_EQ(LoadLevel(chain[n].c_str(), -1, -1, 0), 1) << chain[n];
    const PortalTable portals = gEngine.portals;
    const int count = gEngine.transition.portalCount;
    if (n + 1 == chain.size()) {
      EXPECT_EQ(count, 0) << chain[n];
      continue;
    }
    ASSERT_EQ(count, 1) << chain[n];
    const PortalRecord& p = portals.records[0];
    EXPECT_EQ(std::string(p.targetName), chain[n + 1]) << chain[n];
    EXPECT_EQ(p.fade, 1) << chain[n];
    // The player arrives on the next level's start cell.
    ASSERT_EQ(LoadLevel(p.targetName, p.destX, p.destY, p.destAngle), 1) << chain[n] << " -> " << p.targetName;
    BootEngineForTest();
    ASSERT_EQ(LoadLevel(chain[n + 1].c_str(), -1, -1, 0), 1);
    const int nextStart = (gEngine.player.y >> 6) * 32 + (gEngine.player.x >> 6);
    EXPECT_EQ(static_cast<int>(p.destY) * 32 + static_cast<int>(p.destX), nextStart) << chain[n];
  }

  // The start level plays its scene on its own: camera moves and turns,
  // Cyrillic subtitles, a looping sound and a second one, fades; it ends
  // with the camera back on the start cell, where play begins, and takes
  // no portal.
  BootEngineForTest();
  ASSERT_EQ(LoadLevel(nullptr, -1, -1, 0), 1);
  const int32_t startX = gEngine.player.x, startY = gEngine.player.y;
  const SceneState& s = gEngine.scene;
  EXPECT_EQ(s.autostart, 1);
  std::set<int> ops;
  int sounds = 0, loops = 0, cyrillic = 0;
  int32_t lastMoveX = -1, lastMoveY = -1;
  for (int i = 0; i < s.eventCount; ++i) {
    const SceneEvent& e = gEngine.sceneTables.events[i];
    ops.insert(e.opcode);
    const char* text = e.a1 < static_cast<uint32_t>(s.textCount) ? gEngine.sceneTables.texts[e.a1].bytes : "";
    if (e.opcode == 6 && e.a1 != 0xFFFFFFFF) {
      ++sounds;
      loops += e.flag;
      EXPECT_TRUE(IsWav(Read(kSource + "/assets/sounds/" + text))) << text;
    }
    if (e.opcode == 4)
      for (const char* p = text; *p; ++p) cyrillic += static_cast<unsigned char>(*p) >= 0xC0;
    if (e.opcode == 2) {
      lastMoveX = static_cast<int32_t>(e.a1);
      lastMoveY = static_cast<int32_t>(e.a2);
    }
  }
  for (int op : {2, 3, 4, 6, 7}) EXPECT_TRUE(ops.count(op)) << "opcode " << op;
  EXPECT_FALSE(ops.count(8)) << "the opening scene must not carry the player through a portal";
  EXPECT_EQ(lastMoveX >> 6, startX >> 6);
  EXPECT_EQ(lastMoveY >> 6, startY >> 6);
  EXPECT_GE(sounds, 2);
  EXPECT_GE(loops, 1);
  EXPECT_GT(cyrillic, 20);
  EXPECT_EQ(gEngine.sceneTables.events[s.eventCount - 1].opcode, 0);
}

TEST(DemoLevels, TogetherUseEveryTileRoleEntityKindAndLight) {
  ScopedWorkDir dir;
  BuildDemo(dir);
  std::set<int> tiles, kinds, lightTypes;
  uint32_t lightFlags = 0;
  bool dynamicMode = false, colouredLightmap = false, barrelByEnemy = false, inertSprite = false;
  for (const std::string& name : DemoLevelNames()) {
    BootEngineForTest();
    ASSERT_EQ(LoadLevel((name + ".dat").c_str(), -1, -1, 0), 1) << name;
    const EngineState& g = gEngine;
    for (uint8_t c : g.world.grid.cells) tiles.insert(c);
    for (int i = 0; i < g.entities.count; ++i) {
      const EntityRecord& e = g.entities.records[i];
      const int kind = g.entityState.kind[i];
      kinds.insert(kind);
      inertSprite |= kind == 0 && e.texture != 11;
      // Entities stand in open cells, where the player can reach them.
      const uint8_t cell = g.world.grid.cells[(e.y >> 6) * 32 + (e.x >> 6)];
      EXPECT_TRUE(cell == 0 || cell == 6) << name << " entity " << i;
      if (kind == 1)
        for (int j = 0; j < g.entities.count; ++j)
          barrelByEnemy |= g.entities.records[j].texture == 11 && std::abs(g.entities.records[j].x - e.x) <= 128 &&
                           std::abs(g.entities.records[j].y - e.y) <= 128;
    }
    dynamicMode |= g.light.LightingMode == 2;
    for (int s = 1; s <= kMaxLevelLights; ++s) {
      const LightRecord& l = g.light.lightSlots[s];
      if (!(l.flags & kLightActive)) continue;
      lightTypes.insert(static_cast<int>(l.type));
      lightFlags |= l.flags;
    }
    for (uint32_t c : g.light.Lightmap)
      colouredLightmap |= ((c >> 16) & 0xFF) != (c & 0xFF) || ((c >> 8) & 0xFF) != (c & 0xFF);
  }
  for (int code : {0, 5, 6, 8, 10}) EXPECT_TRUE(tiles.count(code)) << "tile " << code;
  for (int code : {1, 2, 3, 4, 7, 9}) EXPECT_TRUE(tiles.count(code)) << "wall " << code;
  // No switch: flipping one changes nothing a player could see.
  for (int kind = 0; kind <= 4; ++kind) EXPECT_TRUE(kinds.count(kind)) << "kind " << kind;
  EXPECT_FALSE(kinds.count(5));
  EXPECT_TRUE(inertSprite);
  EXPECT_TRUE(barrelByEnemy);
  EXPECT_EQ(lightTypes, (std::set<int>{0, 1, 4}));
  EXPECT_EQ(lightFlags, kLightActive | kLightNeedsSight | kLightFlicker);
  EXPECT_TRUE(dynamicMode);
  EXPECT_TRUE(colouredLightmap);
}

// The room of every cell of the loaded level (-1 for cells outside rooms):
// the open cells joined four ways, where open(cell) says which are open.
template <typename Open>
std::vector<int> RoomsOf(Open open) {
  std::vector<int> room(1024, -1);
  for (int seed = 0, rooms = 0; seed < 1024; ++seed) {
    if (!open(seed) || room[seed] >= 0) continue;
    std::vector<int> todo{seed};
    room[seed] = rooms;
    while (!todo.empty()) {
      const int c = todo.back();
      todo.pop_back();
      const int x = c % 32, y = c / 32;
      for (int n : {x > 0 ? c - 1 : -1, x < 31 ? c + 1 : -1, y > 0 ? c - 32 : -1, y < 31 ? c + 32 : -1})
        if (n >= 0 && room[n] < 0 && open(n)) {
          room[n] = rooms;
          todo.push_back(n);
        }
    }
    ++rooms;
  }
  return room;
}

// The room (of RoomsOf) an entity stands in.
int RoomOf(const std::vector<int>& room, const EntityRecord& e) { return room[CellIndex(CellOf(e.x), CellOf(e.y))]; }

// Calls check(name) with each demo level loaded into a fresh engine.
template <typename Check>
void ForEachLoadedDemoLevel(Check check) {
  ScopedWorkDir dir;
  BuildDemo(dir);
  for (const std::string& name : DemoLevelNames()) {
    BootEngineForTest();
    ASSERT_EQ(LoadLevel((name + ".dat").c_str(), -1, -1, 0), 1) << name;
    check(name);
  }
}

// Enemies sense the player through walls. One woken from the far side of a
// wall, a window or a closed door waits there, unseen, and strikes as the
// door opens. So each enemy's sight ends inside its own room: the cells an
// enemy can walk to (empty and open doors; closed doors, glass and walls part
// the rooms). A cell counts as within sight when any point of it is.
TEST(DemoLevels, EnemiesWakeOnlyWithThePlayerInTheirRoom) {
  ForEachLoadedDemoLevel([](const std::string& name) {
    const EngineState& g = gEngine;
    auto roamable = [&](int cell) {
      return g.world.grid.cells[cell] == kTileEmpty || g.world.grid.cells[cell] == kTileOpenDoor;
    };
    const std::vector<int> room = RoomsOf(roamable);
    for (int i = 0; i < g.entities.count; ++i) {
      if (g.entityState.kind[i] != kKindEnemy) continue;
      const EntityRecord& e = g.entities.records[i];
      const int64_t sight = g.entityState.sightRadius[i];
      const int home = RoomOf(room, e);
      for (int c = 0; c < 1024; ++c) {
        // The player stands in empty cells and open doors (a portal cell
        // takes the player away at once).
        if (!roamable(c) || room[c] == home) continue;
        const int64_t nx = std::clamp<int64_t>(e.x, (c % 32) * 64, (c % 32) * 64 + 63);
        const int64_t ny = std::clamp<int64_t>(e.y, (c / 32) * 64, (c / 32) * 64 + 63);
        EXPECT_GT((nx - e.x) * (nx - e.x) + (ny - e.y) * (ny - e.y), sight * sight)
            << name << ": the enemy in cell " << (e.x >> 6) << "," << (e.y >> 6) << " wakes with the player in cell "
            << c % 32 << "," << c / 32 << ", beyond its room";
      }
    }
  });
}

// Fights a new player can lose but need not: in every level guards wait in
// at least two rooms (here every door parts rooms, open or closed).
TEST(DemoLevels, GuardsWaitInAtLeastTwoRoomsOfEveryLevel) {
  ForEachLoadedDemoLevel([](const std::string& name) {
    const EngineState& g = gEngine;
    const std::vector<int> room = RoomsOf([&](int cell) { return g.world.grid.cells[cell] == kTileEmpty; });
    std::set<int> guarded;
    for (int i = 0; i < g.entities.count; ++i)
      if (g.entityState.kind[i] == kKindEnemy) guarded.insert(RoomOf(room, g.entities.records[i]));
    EXPECT_GE(guarded.size(), 2u) << name << ": guards wait in " << guarded.size() << " room(s)";
  });
}

// Enemies act while a scene plays, and the scene's camera is the player: a
// guard woken by it would strike a player who cannot move. So no guard
// wakes while a level's own scene plays, from its first frame to its end.
TEST(DemoLevels, NoGuardWakesWhileALevelsOwnScenePlays) {
  ForEachLoadedDemoLevel([](const std::string& name) {
    if (gEngine.scene.autostart == 0) return;
    int frames = 0;
    do {
      UpdatePlayer();
      UpdateEntities();
      ++frames;
    } while (gEngine.scene.playing != 0 && frames < 10000);
    EXPECT_GT(frames, 1) << name << ": the scene did not start";
    EXPECT_EQ(gEngine.scene.playing, 0) << name << ": the scene did not end";
    EXPECT_EQ(gEngine.stats.health, 100) << name;
    for (int i = 0; i < gEngine.entities.count; ++i) {
      if (gEngine.entityState.kind[i] != kKindEnemy) continue;
      EXPECT_EQ(gEngine.entityState.state[i], 0)
          << name << ": the guard of cell " << (gEngine.entities.records[i].x >> 6) << ","
          << (gEngine.entities.records[i].y >> 6) << " woke during the scene";
    }
  });
}

TEST(DemoLevels, TexturePackDrawsTheSpritesTheEngineLeavesEmpty) {
  const std::vector<uint8_t> pack = Read(std::string(MUROK_DEMO_GAME_DIR) + "/assets/textures/texturepack.bin");
  if (pack.empty()) GTEST_SKIP() << "the demo has not been built";
  ASSERT_EQ(pack.size(), 8u + 16 * 65536);
  ScopedWorkDir dir;
  dir.WriteFile("assets/textures/texturepack.bin", pack);
  BootEngineForTest();
  TextureBank procedural = gEngine.textures;
  UseTexturePack();
  for (int slot : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12})
    EXPECT_EQ(std::memcmp(gEngine.textures.slots[slot], procedural.slots[slot], 65536), 0) << "slot " << slot;
  for (int slot : {6, 13, 14, 15}) {
    const uint32_t* t = gEngine.textures.slots[slot];
    int drawn = 0;
    for (int i = 0; i < kTextureTexels; ++i) drawn += t[i] != kTransparentTexel;
    EXPECT_GT(drawn, 1000) << "slot " << slot;
    EXPECT_EQ(t[0], kTransparentTexel) << "slot " << slot;
  }
}

}  // namespace

#endif  // MUROK_LEVEL_EXE
