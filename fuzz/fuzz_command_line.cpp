// The command line (GetCommandLineA's one string): the level path is always
// terminated and at most 258 bytes, a copy of the first argument; only the
// path and the mode settings change.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless.h"

namespace {
std::vector<uint8_t> gBooted;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBooted.empty()) {
    FuzzBootEngine();
    FuzzSaveState(gBooted);
  }
  const std::string line(reinterpret_cast<const char*>(data), size);  // a zero inside ends the line
  HeadlessSetCommandLine(line.c_str());
  ParseCommandLine();
  HeadlessSetCommandLine("murok");

  const char* path = gEngine.LaunchLevelPath;
  const size_t length = strnlen(path, sizeof gEngine.LaunchLevelPath);
  FUZZ_CHECK(length <= 258);
  if (length > 0) {
    FUZZ_CHECK(std::strstr(line.c_str(), path) != nullptr);
    FUZZ_CHECK(std::strchr(path, '"') == nullptr);
    FUZZ_CHECK(path[0] != '-' || std::strncmp(path, "--preview:", 10) == 0);
  }
  // Nothing but the path and the settings moved: put them back and compare.
  std::memcpy(gEngine.LaunchLevelPath, gBooted.data() + (reinterpret_cast<uint8_t*>(gEngine.LaunchLevelPath) -
                                                         reinterpret_cast<uint8_t*>(&gEngine)),
              sizeof gEngine.LaunchLevelPath);
  const GameSettings& s = gEngine.settings;
  FUZZ_CHECK(s.weaponsEnabled == s.weaponsShown && s.weaponsShown == s.crosshairShown);
  FUZZ_CHECK(gEngine.stats.weapon == (s.weaponsEnabled ? 1 : -1));
  FUZZ_CHECK(s.infoHud == 0 || s.infoHud == 1);
  gEngine.settings = GameSettings{};
  gEngine.stats.weapon = 1;
  FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
  return 0;
}
