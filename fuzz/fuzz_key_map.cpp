// A player's keys.txt: every line is taken or named with a place inside the
// text, the map printed back reads again without a mistake and gives the
// same keys, and the engine's keys read from it are plain key states.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/input/key_map.h"

namespace {
bool gKeyboard[256];
bool KeyboardHeld(int key) { return key >= 0 && key < 256 && gKeyboard[key]; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KeyMap map = DefaultKeyMap();
  std::vector<KeyMapError> errors;
  ParseKeyMap(text, map, errors);
  for (const KeyMapError& e : errors) FUZZ_CHECK(e.line >= 1 && e.column >= 1 && !e.message.empty());
  for (int a = 0; a < kKeyActionCount; ++a)
    for (uint8_t key : map.keys[a]) FUZZ_CHECK(key == 0 || KeyName(key) != nullptr);

  KeyMap again = DefaultKeyMap();
  std::vector<KeyMapError> none;
  ParseKeyMap(FormatKeyMap(map), again, none);
  FUZZ_CHECK(none.empty());
  for (int a = 0; a < kKeyActionCount; ++a) FUZZ_CHECK(ActionKeysLabel(again, a) == ActionKeysLabel(map, a));

  // The first bytes hold some keys down; the engine's view is some set of keys.
  for (int k = 0; k < 256; ++k) gKeyboard[k] = false;
  for (size_t i = 0; i < size && i < 4; ++i) gKeyboard[data[i]] = true;
  for (int k = 0; k < 256; ++k) (void)EngineKeyHeld(map, k, KeyboardHeld);
  return 0;
}
