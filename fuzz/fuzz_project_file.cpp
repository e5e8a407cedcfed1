// The project file: only the mode settings may change, exactly as the three
// keys within the first 1023 bytes say.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "fuzz/fuzz_support.h"

namespace {
std::vector<uint8_t> gBooted;

// The keys as a plain model: substrings of the text up to its first zero,
// ASCII letters in any case.
bool Has(const std::vector<char>& text, const char* key) {
  size_t n = std::strlen(key);
  for (size_t at = 0; at + n <= text.size(); ++at) {
    size_t k = 0;
    while (k < n) {
      char a = text[at + k], b = key[k];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      if (a != b) break;
      ++k;
    }
    if (k == n) return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gBooted.empty()) {
    FuzzBootEngine();
    FuzzSaveState(gBooted);
  }
  FuzzClearFiles();
  FuzzAddFile("project.murokproj", data, size);
  ReadProjectFile();
  FUZZ_CHECK(FuzzOpenFileCount() == 0);

  std::vector<char> text(data, data + (size < 1023 ? size : 1023));
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0) {
      text.resize(i);
      break;
    }
  }
  const GameSettings& s = gEngine.settings;
  if (Has(text, "GameMode=0") || Has(text, "ShowWeapons=0")) {
    FUZZ_CHECK(s.weaponsEnabled == 0 && s.weaponsShown == 0 && s.crosshairShown == 0 && gEngine.stats.weapon == -1);
    // Only the preset's fields moved.
    gEngine.settings = GameSettings{};
    gEngine.stats.weapon = 1;
    FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
  } else {
    // The action preset equals the initial state, so a key or none: unchanged.
    FUZZ_CHECK(FuzzLiveStateEquals(gBooted));
  }
  return 0;
}
