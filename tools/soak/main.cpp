// murok-soak: plays many headless frames of a level episode with random,
// seeded input and checks every frame.
//
//   murok-soak [--frames N] [--seed S] [--dir DIR] [--report N]
//
// DIR (default: the working directory) holds assets/map.dat and the levels
// its portals name. The input: movement keys held for random spans, single
// presses of every other binding (fire, weapons, use, scene and skip, the
// pause menu with continue, weapons, interface and restart, the lighting
// and flashlight keys, the HUD keys, screenshots), restart after death, and
// walks into the level's portals from a neighbouring cell. After each frame:
// no heap allocation since start-up, the player inside the grid, and every
// counter within its range. Exit 0 when all frames passed, 1 at the first
// broken check (with the frame and the seed), 2 for bad arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/shell.h"
#include "game/entity_kinds.h"
#include "murok_version.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/alloc_counter/allocation_counter.h"
#include "world/grid_units.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {

// ---- Random input ----------------------------------------------------------------

uint64_t gRandom = 1;
uint32_t Next() {
  gRandom ^= gRandom << 13;
  gRandom ^= gRandom >> 7;
  gRandom ^= gRandom << 17;
  return static_cast<uint32_t>(gRandom >> 11);
}
bool Chance(uint32_t oneIn) { return Next() % oneIn == 0; }

constexpr int kMovementKeys[] = {kVkW, kVkS, kVkA, kVkD, kVkLeft, kVkRight, kVkUp, kVkDown, kVkShift};
// Single presses in play (Escape opens the pause menu).
constexpr int kPlayKeys[] = {kVkSpace, kVkControl, kVkLButton, kVkE, kVk1, kVk2, kVk3, kVkM, kVkF1, kVkH,
                             kVkF, kVkL, kVkC, kVkTab, kVkEscape};
// Pause menu items 1 to 4 (5 would end the game) and Escape to close it.
constexpr int kMenuKeys[] = {kVk1, kVk2, kVk3, kVk4, kVkEscape};

bool gHeld[256];
int gTapKey = -1;      // pressed for one frame
int gPortalWalk = 0;   // frames left of a walk into a portal

void ReleaseAll() {
  for (int vk = 0; vk < 256; ++vk) {
    gHeld[vk] = false;
    HeadlessSetKey(vk, false);
  }
}

// Puts the player on an open cell next to one of the level's portals, facing
// it, and walks in: random play seldom finds the portals by itself.
void StartPortalWalk() {
  const EngineState& e = gEngine;
  if (e.transition.portalCount <= 0 || e.transition.phase != 0 || e.scene.playing) return;
  const PortalRecord& p = e.portals.records[Next() % static_cast<uint32_t>(e.transition.portalCount)];
  static const int kSides[4][3] = {{-1, 0, 0}, {1, 0, 256}, {0, -1, 128}, {0, 1, 384}};
  const int first = static_cast<int>(Next() % 4);
  int side = -1, cx = 0, cy = 0;
  for (int k = 0; k < 4 && side < 0; ++k) {
    const int s = (first + k) % 4;
    cx = p.cellX + kSides[s][0];
    cy = p.cellY + kSides[s][1];
    if (cx < 0 || cy < 0 || cx > 31 || cy > 31) continue;
    const int code = TileAt(cx, cy);
    if (code == kTileEmpty || code == kTileOpenDoor) side = s;
  }
  if (side < 0) return;
  ReleaseAll();
  gEngine.player.x = CellCentre(cx);
  gEngine.player.y = CellCentre(cy);
  gEngine.player.angle = kSides[side][2];
  gPortalWalk = 60;
}

void ChooseInput() {
  if (gTapKey >= 0) {
    HeadlessSetKey(gTapKey, gHeld[gTapKey]);
    gTapKey = -1;
  }
  if (gPortalWalk > 0) {
    HeadlessSetKey(kVkW, --gPortalWalk > 0);
    return;
  }
  const EngineState& e = gEngine;
  if (e.stats.dead) {
    if (Chance(30)) gTapKey = kVkR;
  } else if (e.input.paused) {
    if (Chance(8)) gTapKey = kMenuKeys[Next() % (sizeof kMenuKeys / sizeof kMenuKeys[0])];
  } else {
    if (Chance(12)) {
      const int key = kMovementKeys[Next() % (sizeof kMovementKeys / sizeof kMovementKeys[0])];
      gHeld[key] = !gHeld[key];
      HeadlessSetKey(key, gHeld[key]);
    }
    if (Chance(25)) gTapKey = kPlayKeys[Next() % (sizeof kPlayKeys / sizeof kPlayKeys[0])];
    if (Chance(5000)) gTapKey = kVkF12;
    if (Chance(400)) StartPortalWalk();
  }
  if (gTapKey >= 0) HeadlessSetKey(gTapKey, true);
}

// ---- Checks -----------------------------------------------------------------------

const char* BrokenRange() {
  const EngineState& e = gEngine;
  const PlayerStats& s = e.stats;
  if (e.player.x < 0 || e.player.x > 2047 || e.player.y < 0 || e.player.y > 2047) return "player outside the grid";
  if (e.player.angle < 0 || e.player.angle > 511) return "player angle";
  if (s.health < 0 || s.health > s.maxHealth || s.maxHealth != 100) return "health";
  if (s.ammo < 0 || s.ammo > s.maxAmmo || s.maxAmmo != 99) return "ammo";
  if (s.weapon < -1 || s.weapon > 2) return "weapon";
  if (s.score < 0) return "score";
  if (s.keys < 0) return "keys";
  if (s.fireCooldown < 0 || s.muzzleTimer < 0 || s.damageFlash < 0) return "weapon timers";
  if (s.dead != 0 && s.dead != 1) return "dead";
  if (e.entities.count < 0 || e.entities.count > kMaxEntities) return "entity count";
  for (int i = 0; i < e.entities.count; ++i) {
    const EntityRecord& r = e.entities.records[i];
    if (r.texture == 0) continue;
    if (r.x < 0 || r.x > 2047 || r.y < 0 || r.y > 2047) return "entity outside the grid";
    if (e.entityState.health[i] < 0 && e.entityState.kind[i] == kKindEnemy && e.entityState.state[i] == 0)
      return "live enemy with negative health";
  }
  if (e.transition.portalCount < 0 || e.transition.portalCount > kMaxPortals) return "portal count";
  if (e.transition.phase < 0 || e.transition.phase > 3) return "transition phase";
  if (e.transition.fadeStep < 0 || e.transition.fadeStep > 16) return "transition fade";
  if (e.transition.cannotLoadTimer < 0 || e.transition.cannotLoadTimer > 180) return "cannot-load timer";
  if (e.scene.playing != 0 && e.scene.playing != 1) return "scene playing";
  if (e.scene.fadeLevel < 0 || e.scene.fadeLevel > 16) return "scene fade";
  // The next-event index of a stopped scene is stale until the next start.
  if (e.scene.playing && (e.scene.nextEvent < 0 || e.scene.nextEvent > e.scene.eventCount)) return "scene next event";
  if (e.scene.subtitle < -1 || e.scene.subtitle >= e.scene.textCount) return "scene subtitle";
  if (e.light.LightingMode < 0 || e.light.LightingMode > 2) return "lighting mode";
  if (e.light.flashlightOn != 0 && e.light.flashlightOn != 1) return "flashlight";
  if (e.message.messageTimer < 0) return "message timer";
  if (e.input.paused != 0 && e.input.paused != 1) return "paused";
  if (std::memchr(e.world.levelPath, 0, sizeof e.world.levelPath) == nullptr) return "level path";
  for (uint8_t c : e.world.grid.cells)
    if (c > 15) return "tile code";
  return nullptr;
}

constexpr char kUsage[] =
    "usage: murok-soak [--frames N] [--seed S] [--dir DIR] [--report N]\n"
    "       murok-soak --help | --version\n";

[[noreturn]] void Usage() {
  std::fputs(kUsage, stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long frames = 1000000, seed = 1, report = 0;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("murok-soak %s\n", MUROK_VERSION);
      return 0;
    }
    if (!std::strcmp(argv[i], "--frames")) frames = std::strtoull(value(), nullptr, 10);
    else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(value(), nullptr, 10);
    else if (!std::strcmp(argv[i], "--dir")) dir = value();
    else if (!std::strcmp(argv[i], "--report")) report = std::strtoull(value(), nullptr, 10);
    else Usage();
  }
  if (dir && chdir(dir) != 0) {
    std::fprintf(stderr, "murok-soak: cannot change to %s: %s\n", dir, std::strerror(errno));
    return 2;
  }
  if (access("assets/map.dat", R_OK) != 0) {
    std::fprintf(stderr, "murok-soak: no assets/map.dat in the working directory (build the demo episode)\n");
    return 2;
  }
  gRandom = seed * 0x9E3779B97F4A7C15ull + 1;

  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine("murok");
  StartUpEngine();
  OpenGameWindow();
  if (std::strstr(gEngine.world.levelPath, "map.dat") == nullptr) {
    std::fprintf(stderr, "murok-soak: assets/map.dat did not load\n");
    return 1;
  }
  InstallAllocationCounter();
  ReleaseAll();

  // What the run went through, printed at the end.
  unsigned long long levelChanges = 0, scenes = 0, pauses = 0, deaths = 0, restarts = 0, portalWalks = 0;
  char lastLevel[260];
  std::memcpy(lastLevel, gEngine.world.levelPath, sizeof lastLevel);
  int wasPlaying = 0, wasPaused = 0, wasDead = 0;

  ResetAllocationCount();
  SetAllocationCounting(true);
  for (unsigned long long frame = 1; frame <= frames; ++frame) {
    const bool walking = gPortalWalk > 0;
    ChooseInput();
    if (!walking && gPortalWalk > 0) ++portalWalks;
    PlatformSleep(16);
    gEngine.shell.lastFrameTick = PlatformTickCount();
    RunFrame();
    HeadlessClearSoundCalls();

    const EngineState& e = gEngine;
    const char* broken = AllocationCount() != 0 ? "heap allocation" : BrokenRange();
    if (!e.shell.running) broken = "the game ended";
    if (broken) {
      SetAllocationCounting(false);
      std::fprintf(stderr, "murok-soak: frame %llu (seed %llu): %s; level %s, player %d,%d angle %d, health %d\n",
                   frame, seed, broken, e.world.levelPath, e.player.x, e.player.y, e.player.angle, e.stats.health);
      std::fprintf(stderr, "murok-soak: scene playing %d tick %d next event %d of %d, subtitle %d of %d texts; "
                   "transition phase %d fade %d; paused %d; lighting %d\n",
                   e.scene.playing, e.scene.tick, e.scene.nextEvent, e.scene.eventCount, e.scene.subtitle,
                   e.scene.textCount, e.transition.phase, e.transition.fadeStep, e.input.paused, e.light.LightingMode);
      return 1;
    }
    if (std::strcmp(lastLevel, e.world.levelPath) != 0) {
      ++levelChanges;
      std::memcpy(lastLevel, e.world.levelPath, sizeof lastLevel);
    }
    if (e.scene.playing && !wasPlaying) ++scenes;
    if (e.input.paused && !wasPaused) ++pauses;
    if (e.stats.dead && !wasDead) ++deaths;
    if (!e.stats.dead && wasDead) ++restarts;
    wasPlaying = e.scene.playing;
    wasPaused = e.input.paused;
    wasDead = e.stats.dead;
    if (report && frame % report == 0) {
      SetAllocationCounting(false);
      std::fprintf(stderr, "murok-soak: %llu frames, level %s\n", frame, e.world.levelPath);
      SetAllocationCounting(true);
    }
  }
  SetAllocationCounting(false);
  std::printf("murok-soak: %llu frames passed (seed %llu): %llu level changes, %llu portal walks, %llu scenes, "
              "%llu pauses, %llu deaths, %llu restarts after death, no heap allocation\n",
              frames, seed, levelChanges, portalWalks, scenes, pauses, deaths, restarts);
  return 0;
}
