// The level file, through LoadLevel: a rejected file leaves the live state
// byte for byte as it was; the checker's validation-only load agrees with the
// real one and never changes anything; one accepted level in eight is played
// for two frames with its scene running (rendering dominates the time).
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/shell.h"
#include "fuzz/fuzz_support.h"
#include "game/entities.h"
#include "scene/scene_player.h"
#include "world/grid_units.h"
#include "world/level_loader.h"

namespace {
std::vector<uint8_t> gBooted;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBooted.empty()) {
    FuzzBootEngine();
    FuzzSaveState(gBooted);
  }
  FuzzClearFiles();
  FuzzAddFile("assets\\fuzz.dat", data, size);

  // Some inputs also give the caller's own start (a portal's destination);
  // 32 and angles above 511 must be rejected.
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = sum * 31 + data[i];
  int32_t cx = -1, cy = -1;
  uint32_t angle = 0;
  if (sum & 1) {
    cx = static_cast<int32_t>((sum >> 1) % 33);
    cy = static_cast<int32_t>((sum >> 7) % 33);
    angle = (sum >> 13) % 600;
  }

  LevelLoadReport report;
  std::memset(&report, 0xAA, sizeof report);
  const int checked = ReadLevel("fuzz.dat", cx, cy, angle, &report);
  FUZZ_CHECK(std::memchr(report.reason, 0, sizeof report.reason) != nullptr);
  FUZZ_CHECK(checked ? report.reason[0] == 0 : report.reason[0] != 0);
  FUZZ_CHECK(FuzzOpenFileCount() == 0);
  FUZZ_CHECK(FuzzLiveStateEquals(gBooted));

  const int loaded = LoadLevel("fuzz.dat", cx, cy, angle);
  FUZZ_CHECK(loaded == checked);
  FUZZ_CHECK(FuzzOpenFileCount() == 0);
  if (!loaded) {
    FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
    return 0;
  }
  FuzzCheckInvariants();
  FUZZ_CHECK(gEngine.transition.lastCell == CellIndex(CellOf(gEngine.player.x), CellOf(gEngine.player.y)));
  if ((sum >> 20) % 8 == 0) {
    ResetEntityState();
    StartScene();
    for (int frame = 0; frame < 2; ++frame) {
      RunFrame();
      FuzzCheckInvariants();
    }
  }
  FuzzRestoreState(gBooted, false);
  return 0;
}
