// The game's one input mapper and the keys.txt it starts with.
#include "platform/input/input_map.h"

#include <cstdio>
#include <vector>

#include "app/engine_state.h"
#include "platform/platform.h"

namespace {
InputMapper gInput = {DefaultKeyMap(), {}};

// keys.txt is a few hundred bytes; anything much larger is not one.
constexpr uint32_t kMaxKeyMapBytes = 64 * 1024;
}  // namespace

InputMapper& GameInput() { return gInput; }
void ResetGameInput() { gInput = InputMapper {DefaultKeyMap(), {}}; }

int16_t MappedKeyState(int key, bool (*keyboardHeld)(int)) {
  // Keys outside 0..255 count as not held before either the map or the pads are asked.
  if (key < 0 || key > 255) return 0;
  bool held = EngineKeyHeld(gInput.keys, key, keyboardHeld) || PadHoldsKey(gInput.pads, key);
  return held ? static_cast<int16_t>(0x8000) : static_cast<int16_t>(0);
}

// Names the first bound key that has a name. A key that is no action's engine key isn't remapped
// here and goes by its own name, or "?" without one.
const char* MappedKeyLabel(int key) {
  for (int a = 0; a < kKeyActionCount; ++a) {
    if (kKeyActions[a].engineKey != key) continue;
    for (uint8_t bound : gInput.keys.keys[a])
      if (bound != 0 && KeyName(bound)) return KeyName(bound);
    return "-";  // the map left the action without a key
  }
  const char* name = KeyName(key);
  return name ? name : "?";
}

int MappedPadMenuChoice() {
  if (!AnyPadConnected(gInput.pads)) return 0;
  // 0 is kept for "no pad", so with a pad connected a choice below 1 is raised to 1.
  return gInput.pads.menuChoice < 1 ? 1 : gInput.pads.menuChoice;
}

PadContext GamePadContext() { return PadContext {gEngine.input.paused != 0, gEngine.stats.weapon}; }

void RefreshPads() {
  PadContext context = GamePadContext();
  // Feeds the stored state back unchanged; what can differ is the context, such as the pause or
  // the weapon.
  for (int slot = 0; slot < kMaxPads; ++slot)
    if (gInput.pads.pads[slot].connected) PadUpdate(gInput.pads, slot, gInput.pads.pads[slot].state, context);
}

int LoadKeyMapFile(const char* path, KeyMap& map) {
  PlatformHandle file = PlatformOpenFileForReading(path);
  if (file == kNoHandle) return 0;
  uint64_t size = PlatformFileSize(file);
  std::string text;
  // The size is checked before the buffer grows to it. An empty file skips the read and leaves the
  // map as it was.
  bool ok = size <= kMaxKeyMapBytes;
  if (ok) {
    text.resize(static_cast<size_t>(size));
    uint32_t done = 0;
    ok = size == 0 || (PlatformReadFile(file, text.data(), static_cast<uint32_t>(size), &done) && done == size);
  }
  PlatformCloseFile(file);
  if (!ok) {
    std::fprintf(stderr, "%s: cannot be read as a key map (at most %u bytes)\n", path, kMaxKeyMapBytes);
    return -1;
  }
  std::vector<KeyMapError> errors;
  // Only well-formed lines change the map; an action on a bad line keeps the keys it had.
  ParseKeyMap(text, map, errors);
  for (const KeyMapError& e : errors) std::fprintf(stderr, "%s:%d:%d: %s\n", path, e.line, e.column, e.message.c_str());
  return static_cast<int>(errors.size());
}

int PrintKeyMapInForce(const char* path) {
  KeyMap map = DefaultKeyMap();
  int errors = LoadKeyMapFile(path, map);
  std::fputs(FormatKeyMap(map).c_str(), stdout);
  // The map is printed even after errors. A missing file counts as 0 errors, so the defaults are
  // shown with exit code 0; -1 gives 1.
  return errors == 0 ? 0 : 1;
}
