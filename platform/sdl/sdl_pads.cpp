// Game pads through SDL's game controller API: the controller database SDL
// ships (and a gamecontrollerdb.txt of the game folder, where there is one),
// pads plugged in and out while the game runs, up to four at once. Their
// state goes to the one pad mapper every time the events are drained.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/input/input_map.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {
struct OpenPad {
  SDL_GameController* controller;
  SDL_JoystickID id;
};
OpenPad gPads[kMaxPads];
bool gStarted = false;

void Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const OpenPad& p : gPads)
    if (p.controller && p.id == id) return;  // the start-up scan and its added event
  for (int slot = 0; slot < kMaxPads; ++slot) {
    if (gPads[slot].controller) continue;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    gPads[slot] = {c, id};
    return;
  }
}

// SDL's community list is under 1 MiB; a larger file is not one.
constexpr uint64_t kMaxDatabaseBytes = 4u << 20;

// Read like every file of the game: a plain file or nothing (never a FIFO).
void AddControllerDatabase(const char* path) {
  PlatformHandle file = PlatformOpenFileForReading(path);
  if (file == kNoHandle) return;
  const uint64_t size = PlatformFileSize(file);
  std::vector<char> bytes(size <= kMaxDatabaseBytes ? static_cast<size_t>(size) : 0);
  uint32_t done = 0;
  const bool read = !bytes.empty() && PlatformReadFile(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) &&
                    done == bytes.size();
  PlatformCloseFile(file);
  if (!read) return;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw && SDL_GameControllerAddMappingsFromRW(rw, 1) < 0)
    std::fprintf(stderr, "murok: %s: %s\n", path, SDL_GetError());
}

void Close(SDL_JoystickID id) {
  for (int slot = 0; slot < kMaxPads; ++slot) {
    if (!gPads[slot].controller || gPads[slot].id != id) continue;
    SDL_GameControllerClose(gPads[slot].controller);
    gPads[slot] = {};
    PadDisconnect(GameInput().pads, slot);
  }
}
}  // namespace

void SdlStartPads() {
  if (gStarted) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // the game plays on without pads
  gStarted = true;
  AddControllerDatabase("gamecontrollerdb.txt");
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

void SdlPadEvent(const SDL_Event& ev) {
  if (ev.type == SDL_CONTROLLERDEVICEADDED) Open(ev.cdevice.which);
  if (ev.type == SDL_CONTROLLERDEVICEREMOVED) Close(ev.cdevice.which);
}

void SdlPollPads() {
  if (!gStarted) return;
  SDL_GameControllerUpdate();  // the state as it is now, whatever the events said
  const PadContext context = GamePadContext();
  for (int slot = 0; slot < kMaxPads; ++slot) {
    SDL_GameController* c = gPads[slot].controller;
    if (!c) continue;
    PadState state {};
    for (int b = 0; b < kPadButtonCount; ++b)
      state.buttons[b] = SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0;
    for (int a = 0; a < kPadAxisCount; ++a)
      state.axes[a] = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a));
    PadUpdate(GameInput().pads, slot, state, context);
  }
}

void SdlStopPads() {
  for (OpenPad& p : gPads)
    if (p.controller) SDL_GameControllerClose(p.controller);
  for (int slot = 0; slot < kMaxPads; ++slot) {
    gPads[slot] = {};
    PadDisconnect(GameInput().pads, slot);
  }
}
