// The texture pack: a rejected pack leaves the bank and all live state as
// they were; an accepted one replaces exactly slots 0 to count - 1.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "fuzz/fuzz_support.h"
#include "world/textures.h"

namespace {
// Empty until the first input, so it also tells whether the engine has been booted.
std::vector<uint8_t> gBooted;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBooted.empty()) {
    FuzzBootEngine();
    FuzzSaveState(gBooted);
  }
  FuzzClearFiles();
  FuzzAddFile("assets\\textures\\texturepack.bin", data, size);
  UseTexturePack();
  FUZZ_CHECK(FuzzOpenFileCount() == 0);

  // The header rules, worked out apart from the loader: a count of 2 needs exactly 2 * 65536 + 8 =
  // 131080 bytes. The size test comes first so that data[4] to data[7] exist.
  const bool valid = size >= 8 && std::memcmp(data, "MRTX", 4) == 0 && data[4] == 1 && data[5] == 0 &&
                     data[7] == 0 && data[6] >= 1 && data[6] <= 16 && size == data[6] * 65536u + 8u;
  if (!valid) {
    FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
    return 0;
  }
  const size_t count = data[6];
  FUZZ_CHECK(std::memcmp(gEngine.textures.slots, data + 8, count * 65536) == 0);
  const size_t bankAt = reinterpret_cast<const uint8_t*>(&gEngine.textures) - reinterpret_cast<const uint8_t*>(&gEngine);
  // The slots after the new ones must still hold the booted bank: a count of 3 leaves 13 to
  // compare.
  FUZZ_CHECK(std::memcmp(gEngine.textures.slots[count], gBooted.data() + bankAt + count * 65536,
                         (16 - count) * 65536) == 0);
  // The bank has changed, so it must be restored too, or the next input would start from this
  // pack.
  FuzzRestoreState(gBooted, true);
  FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
  return 0;
}
