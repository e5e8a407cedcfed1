// A saved game, through LoadSavedGame: a refused save leaves the live state
// byte for byte as it was and names its reason; an accepted one is played
// for two frames and saved again. Most inputs get their CRC made right
// (the first byte says which), so that the checks behind it are reached.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/save_bytes.h"
#include "app/saved_game.h"
#include "app/shell.h"
#include "fuzz/fuzz_support.h"

namespace {
std::vector<uint8_t> gBooted;
std::vector<uint8_t> gInput;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBooted.empty()) {
    FuzzBootEngine();
    FuzzSaveState(gBooted);
  }
  if (size == 0) return 0;
  gInput.assign(data + 1, data + size);
  if ((data[0] & 7) != 0 && gInput.size() >= 4) {
    const uint32_t body = static_cast<uint32_t>(gInput.size() - 4);
    const uint32_t crc = SaveCrc32(gInput.data(), body);
    for (int i = 0; i < 4; ++i) gInput[body + i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  FuzzClearFiles();
  FuzzAddFile("saves\\fuzz.murok-save", gInput.data(), gInput.size());

  SaveReport report;
  std::memset(&report, 0xAA, sizeof report);
  const int loaded = LoadSavedGame("saves\\fuzz.murok-save", &report, data[0] & 8);
  FUZZ_CHECK(std::memchr(report.detail.reason, 0, sizeof report.detail.reason) != nullptr);
  FUZZ_CHECK(loaded ? report.problem == SaveProblem::kNone : report.problem != SaveProblem::kNone);
  FUZZ_CHECK(loaded || report.detail.reason[0] != 0);
  FUZZ_CHECK(FuzzOpenFileCount() == 0);
  if (!loaded) {
    FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
    return 0;
  }
  FuzzCheckInvariants();
  for (int frame = 0; frame < 2; ++frame) {
    RunFrame();
    FuzzCheckInvariants();
  }
  FUZZ_CHECK(EncodeSavedGame(&report) != 0);
  FuzzRestoreState(gBooted, false);
  return 0;
}
