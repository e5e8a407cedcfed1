/*
 * Treats the engine's global state as one run of bytes, so that a fuzz target can boot once, save
 * a copy, and compare or put it back around each input. Comparing and restoring walk the struct in
 * the same way but leave out different ranges: the saves buffer and the staging area are restored
 * yet not compared. Neither checks the size of the copy, so it must come from FuzzSaveState. A
 * broken check ends the process through FuzzFail.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/engine_state.h"
#include "platform/headless/headless_boot.h"

void FuzzBootEngine() { BootHeadlessEngine("murok"); }

namespace {
const uint8_t* EngineBytes() { return reinterpret_cast<const uint8_t*>(&gEngine); }
size_t OffsetOf(const void* field) { return static_cast<size_t>(static_cast<const uint8_t*>(field) - EngineBytes()); }
}  // namespace

void FuzzSaveState(std::vector<uint8_t>& out) {
  out.resize(sizeof(EngineState));
  std::memcpy(out.data(), &gEngine, sizeof(EngineState));
}

bool FuzzLiveStateEquals(const std::vector<uint8_t>& saved) {
  struct Range {
    size_t at, size;
  } skip[3] = {{OffsetOf(&gEngine.staging), sizeof gEngine.staging},
               {OffsetOf(&gEngine.texturePackBuffer), sizeof gEngine.texturePackBuffer},
               {OffsetOf(&gEngine.saves), sizeof gEngine.saves}};
  // Sorted by offset, the ranges can be walked in one pass whatever the order of the fields in
  // EngineState; out of order, r.at - from would wrap round to a huge size.
  std::sort(std::begin(skip), std::end(skip), [](const Range& a, const Range& b) { return a.at < b.at; });
  // Compares only the gaps: skipped ranges at 100 (size 50) and 200 (size 10) leave bytes 0 to 99,
  // 150 to 199, and 210 to the end.
  size_t from = 0;
  for (const Range& r : skip) {
    if (std::memcmp(EngineBytes() + from, saved.data() + from, r.at - from) != 0) return false;
    from = r.at + r.size;
  }
  return std::memcmp(EngineBytes() + from, saved.data() + from, sizeof(EngineState) - from) == 0;
}

void FuzzRestoreState(const std::vector<uint8_t>& saved, bool bank) {
  // The pack buffer is scratch (never read but by the pack loader), and the
  // bank and the renderer's copy of it are a megabyte each: copying them for
  // every input would dominate the time. The copy changes only with the bank.
  struct Range {
    // With bank true the size is 0, so the range skips nothing: the copy stops at its offset and
    // goes on from the same byte.
    size_t at, size;
  } skip[3] = {{OffsetOf(&gEngine.textures), bank ? 0 : sizeof gEngine.textures},
               {OffsetOf(&gEngine.renderTextures), bank ? 0 : sizeof gEngine.renderTextures},
               {OffsetOf(&gEngine.texturePackBuffer), sizeof gEngine.texturePackBuffer}};
  std::sort(std::begin(skip), std::end(skip), [](const Range& a, const Range& b) { return a.at < b.at; });
  auto* engine = reinterpret_cast<uint8_t*>(&gEngine);
  size_t from = 0;
  for (const Range& r : skip) {
    std::memcpy(engine + from, saved.data() + from, r.at - from);
    from = r.at + r.size;
  }
  std::memcpy(engine + from, saved.data() + from, sizeof(EngineState) - from);
}
void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void FuzzCheckInvariants() {
  const EngineState& e = gEngine;
  FUZZ_CHECK(e.player.x >= 0 && e.player.x < 2048);
  FUZZ_CHECK(e.player.y >= 0 && e.player.y < 2048);
  FUZZ_CHECK(e.player.angle >= 0 && e.player.angle < 512);
  // Counts may equal their table's size, as a full table is valid, while positions and the angle
  // must stay below their limits.
  FUZZ_CHECK(e.entities.count >= 0 && e.entities.count <= kMaxEntities);
  FUZZ_CHECK(e.transition.portalCount >= 0 && e.transition.portalCount <= kMaxPortals);
  FUZZ_CHECK(e.scene.eventCount >= 0 && e.scene.eventCount <= kMaxSceneEvents);
  FUZZ_CHECK(e.scene.textCount >= 0 && e.scene.textCount <= kMaxSceneTexts);
  FUZZ_CHECK(e.light.LightingMode >= 0 && e.light.LightingMode <= 2);
  // The search stops at the array's end, so a path that fills it without a zero fails here.
  FUZZ_CHECK(std::memchr(e.world.levelPath, 0, sizeof e.world.levelPath) != nullptr);
  FUZZ_CHECK(std::memchr(e.LaunchLevelPath, 0, sizeof e.LaunchLevelPath) != nullptr);
  for (uint8_t c : e.world.grid.cells) FUZZ_CHECK(c <= 15);
}
