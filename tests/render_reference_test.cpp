// The renderer against committed hashes of its own earlier output: 22,500
// poses over the demo levels (frozen copies in tests/data/render_reference,
// so that work on the episode does not move them), the built-in level and the
// benchmarks' stress level, in each lighting mode. Each pose hashes the frame,
// WallDepth, GlassColumns and the sprite order; the file keeps one combined
// hash per batch of poses. Speed work on the renderer must leave every batch
// as it is.
//
// MUROK_RENDER_REFERENCE_REWRITE=1 rewrites the file (only for a change of
// the picture that is meant, and said so in its commit).
// MUROK_RENDER_REFERENCE_LIST=FILE writes one line per pose, to find the first
// differing pose by comparing the lists of two builds.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "bench/render_scenes.h"
#include "lighting/light_state.h"
#include "render/raycaster.h"
#include "support/test_support.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {

const std::string kDataDir = std::string(MUROK_SOURCE_DIR) + "/tests/data/render_reference";
const std::string kHashFile = kDataDir + "/hashes.txt";

constexpr int kBatches = 3;
constexpr int kPosesPerBatch = 500;

uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
  }
  for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// Everything a frame leaves behind that later work reads.
uint64_t PoseHash() {
  uint64_t h = 0xCBF29CE484222325ull;
  h = Mix(h, gEngine.frame.pixels, sizeof(gEngine.frame.pixels));
  h = Mix(h, gEngine.WallDepth, sizeof(gEngine.WallDepth));
  h = Mix(h, &gEngine.glass, sizeof(gEngine.glass));
  h = Mix(h, gEngine.SpriteOrder, sizeof(int32_t) * static_cast<size_t>(gEngine.entities.count));
  return h;
}

struct Scene {
  const char* name;
  const char* levelFile;  // nullptr: set up in code
};

const Scene kScenes[] = {
    {"map", "map.dat"}, {"depot", "depot.dat"}, {"labs", "labs.dat"}, {"builtin", nullptr}, {"stress", nullptr},
};

void SetUpScene(const Scene& scene, int32_t mode) {
  if (std::strcmp(scene.name, "stress") == 0) {
    StressRenderScene(mode);
    return;
  }
  BootEngineForTest();
  if (scene.levelFile) {
    const std::string path = kDataDir + "/" + scene.levelFile;
    ASSERT_EQ(LoadLevel(path.c_str(), -1, -1, 0), 1) << path;
  }
  gEngine.light.LightingMode = mode;
}

// A small deterministic generator, the same on every platform.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

struct Pose {
  int32_t x, y, angle;
  uint64_t hash;
};

// Renders one batch and returns its poses; the batch starts from cleared
// glass records so that batches do not depend on each other.
std::vector<Pose> RenderBatch(const Scene& scene, int32_t mode, int batch) {
  std::vector<Pose> poses;
  SetUpScene(scene, mode);
  if (::testing::Test::HasFatalFailure()) return poses;
  gEngine.glass = GlassColumns{};
  Random rng{static_cast<uint32_t>(0x9E3779B9u * static_cast<uint32_t>(batch + 1) + static_cast<uint32_t>(mode) * 7919u +
                                   static_cast<uint32_t>(std::strlen(scene.name)) * 104729u)};
  std::vector<int32_t> open, doors;
  for (int i = 0; i < 1024; ++i) {
    const uint8_t code = gEngine.world.grid.cells[i];
    if (code == kTileEmpty || code == kTileOpenDoor) open.push_back(i);
    if (code == kTileClosedDoor || code == kTileOpenDoor) doors.push_back(i);
  }
  EntityTable& entities = gEngine.entities;
  uint32_t textures[kMaxEntities];
  for (int i = 0; i < kMaxEntities; ++i) textures[i] = entities.records[i].texture;

  for (int n = 0; n < kPosesPerBatch; ++n) {
    Pose p;
    if (rng.Next() % 32 == 0 || open.empty()) {
      // Anywhere, also inside walls and outside the grid.
      p.x = static_cast<int32_t>(rng.Next() % 2240) - 96;
      p.y = static_cast<int32_t>(rng.Next() % 2240) - 96;
    } else {
      const int32_t cell = open[rng.Next() % open.size()];
      p.x = (cell % 32) * 64 + static_cast<int32_t>(rng.Next() % 64);
      p.y = (cell / 32) * 64 + static_cast<int32_t>(rng.Next() % 64);
    }
    p.angle = static_cast<int32_t>(rng.Next() % 512);
    gEngine.player.x = p.x;
    gEngine.player.y = p.y;
    gEngine.player.angle = p.angle;
    gEngine.stats.muzzleTimer = rng.Next() % 8 == 0 ? 2 : 0;
    gEngine.light.flashlightOn = rng.Next() % 5 != 0 ? 1 : 0;
    if (!doors.empty() && n % 32 == 31) {
      // A door opens or closes: sight lines through it change.
      const int32_t cell = doors[rng.Next() % doors.size()];
      SetTile(cell % 32, cell / 32, gEngine.world.grid.cells[cell] == kTileClosedDoor ? kTileOpenDoor : kTileClosedDoor);
    }
    if (entities.count > 0 && n % 40 == 39) {
      // An entity is removed or comes back.
      const int32_t i = static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(entities.count));
      entities.records[i].texture = entities.records[i].texture == 0 ? textures[i] : 0;
    }
    AnimateLights();
    RenderWorld();
    p.hash = PoseHash();
    poses.push_back(p);
  }
  return poses;
}

uint64_t BatchHash(const std::vector<Pose>& poses) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const Pose& p : poses) h = Mix(h, &p.hash, sizeof(p.hash));
  return h;
}

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof(text), "%016" PRIx64, v);
  return text;
}

std::map<std::string, std::string> ReadReference() {
  std::map<std::string, std::string> reference;
  std::ifstream in(kHashFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key, hash;
    fields >> key >> hash;
    reference[key] = hash;
  }
  return reference;
}

TEST(RenderReference, EveryPoseMatchesTheCommittedHashes) {
  const bool rewrite = std::getenv("MUROK_RENDER_REFERENCE_REWRITE") != nullptr;
  const char* listPath = std::getenv("MUROK_RENDER_REFERENCE_LIST");
  std::ofstream list;
  if (listPath) list.open(listPath);
  const std::map<std::string, std::string> reference = ReadReference();
  if (!rewrite) {
    ASSERT_FALSE(reference.empty()) << "no reference hashes in " << kHashFile;
  }

  std::ostringstream written;
  written << "# Renderer reference: name-mode-batch, then the combined hash of its " << kPosesPerBatch
          << " poses (frame, WallDepth, GlassColumns, sprite order).\n"
          << "# Rewritten by MUROK_RENDER_REFERENCE_REWRITE=1 murok-tests --gtest_filter=RenderReference.*\n";
  int rendered = 0;
  for (const Scene& scene : kScenes) {
    for (int32_t mode = 0; mode < 3; ++mode) {
      for (int batch = 0; batch < kBatches; ++batch) {
        const std::string key = std::string(scene.name) + "-" + std::to_string(mode) + "-" + std::to_string(batch);
        const std::vector<Pose> poses = RenderBatch(scene, mode, batch);
        if (HasFatalFailure()) return;
        rendered += static_cast<int>(poses.size());
        const std::string hash = Hex(BatchHash(poses));
        written << key << " " << hash << "\n";
        for (size_t i = 0; list.is_open() && i < poses.size(); ++i) {
          list << key << " " << i << " " << poses[i].x << " " << poses[i].y << " " << poses[i].angle << " "
               << Hex(poses[i].hash) << "\n";
        }
        if (rewrite) continue;
        auto it = reference.find(key);
        if (it == reference.end() || it->second != hash) {
          std::ostringstream detail;
          for (size_t i = 0; i < poses.size(); ++i) {
            detail << "  pose " << i << ": x " << poses[i].x << " y " << poses[i].y << " angle " << poses[i].angle
                   << " hash " << Hex(poses[i].hash) << "\n";
          }
          ADD_FAILURE() << key << ": hash " << hash << ", reference "
                        << (it == reference.end() ? std::string("missing") : it->second)
                        << "\nPoses of this batch (compare with MUROK_RENDER_REFERENCE_LIST of a build of the "
                           "reference):\n"
                        << detail.str();
        }
      }
    }
  }
  if (rewrite) {
    std::ofstream out(kHashFile);
    out << written.str();
    ASSERT_TRUE(out.good()) << "cannot write " << kHashFile;
    std::printf("Rewrote %s: %d poses\n", kHashFile.c_str(), rendered);
  }
  EXPECT_GE(rendered, 20000);
}

}  // namespace
