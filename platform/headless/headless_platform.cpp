// The headless backend: no window, a virtual clock that starts at 0 and
// advances only by Sleep (1 ms per Sleep(1)), keys and focus set by the caller,
// sounds recorded instead of played, the last presented frame kept.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/screen_geometry.h"
#include "platform/headless/headless.h"
#include "platform/input/input_map.h"
#include "platform/platform.h"

namespace {
// More sound calls than any frame makes; further ones in the same frame are dropped.
constexpr int kMaxSoundCalls = 256;

struct HeadlessState {
  uint32_t clock = 0;
  bool keys[256] = {};
  PadState pads[kMaxPads] = {};
  bool focused = true;
  bool quitPending = false;
  int32_t* runningFlag = nullptr;
  uint32_t framesPresented = 0;
  uint32_t frame[kScreenPixels] = {};
  HeadlessSoundCall sounds[kMaxSoundCalls] = {};
  int soundCount = 0;
  // The caller's pointer, not a copy: a string passed to HeadlessSetCommandLine must outlive its
  // use here.
  const char* commandLine = "murok";
  void (*frameFinished)() = nullptr;
  void (*beforeDrain)() = nullptr;
  void (*beforeExit)(uint32_t) = nullptr;
};
HeadlessState g;
char gWindowToken;  // the address stands for the one window
char gDcToken;
}  // namespace

// The running flag, the three hooks and the command line survive a reset, so a caller can start
// another run without registering them again.
void HeadlessReset() {
  int32_t* running = g.runningFlag;
  auto ff = g.frameFinished;
  auto bd = g.beforeDrain;
  auto be = g.beforeExit;
  const char* cl = g.commandLine;
  g.clock = 0;
  std::memset(g.keys, 0, sizeof g.keys);
  std::memset(g.pads, 0, sizeof g.pads);
  // The mapper keeps its own pad states, so clearing g.pads alone would leave a pad's buttons held
  // there.
  ResetGameInput();
  g.focused = true;
  g.quitPending = false;
  g.framesPresented = 0;
  std::memset(g.frame, 0, sizeof g.frame);
  g.soundCount = 0;
  g.runningFlag = running;
  g.frameFinished = ff;
  g.beforeDrain = bd;
  g.beforeExit = be;
  g.commandLine = cl;
}
void HeadlessSetCommandLine(const char* commandLine) { g.commandLine = commandLine; }
// The mask keeps the index inside the 256 keys; a larger code wraps, so 0x141 sets key 0x41.
void HeadlessSetKey(int virtualKey, bool held) { g.keys[virtualKey & 0xFF] = held; }
void HeadlessSetKeyMap(const KeyMap& map) { GameInput().keys = map; }
void HeadlessSetPadButton(int pad, int button, bool held) {
  if (pad < 0 || pad >= kMaxPads || button < 0 || button >= kPadButtonCount) return;
  // The backend keeps the whole pad state because the mapper is handed all buttons and axes at
  // each change, not the single event.
  g.pads[pad].buttons[button] = held;
  PadUpdate(GameInput().pads, pad, g.pads[pad], GamePadContext());
}
void HeadlessSetPadAxis(int pad, int axis, int16_t value) {
  if (pad < 0 || pad >= kMaxPads || axis < 0 || axis >= kPadAxisCount) return;
  g.pads[pad].axes[axis] = value;
  PadUpdate(GameInput().pads, pad, g.pads[pad], GamePadContext());
}
void HeadlessUnplugPad(int pad) {
  if (pad < 0 || pad >= kMaxPads) return;
  g.pads[pad] = PadState {};
  PadDisconnect(GameInput().pads, pad);
}
void HeadlessSetFocus(bool focused) { g.focused = focused; }
// Does both halves of a close: clears the flag given at window class registration, if there is
// one, and makes the next drain return 0. HeadlessRequestQuit does only the second.
void HeadlessCloseWindow() {
  if (g.runningFlag) *g.runningFlag = 0;
  g.quitPending = true;
}
void HeadlessRequestQuit() { g.quitPending = true; }
void HeadlessSetClock(uint32_t ticks) { g.clock = ticks; }
uint32_t HeadlessFramesPresented() { return g.framesPresented; }
const uint32_t* HeadlessPresentedFrame() { return g.frame; }
uint64_t HeadlessFrameHash(const uint32_t* pixels) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  // Unsigned products wrap modulo 2^64, so one multiplication by the wrapped square gives the same
  // bits as two by the prime.
  constexpr uint64_t kPrimeSquared = kPrime * kPrime;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  uint64_t h = 0xcbf29ce484222325ull;
  // The bytes one after another, four to a pixel. A pixel's fourth byte is
  // almost always 0, and for a 0 the step is only the multiplication, which
  // folds into the one before: a quarter fewer steps in the hash's one chain.
  for (uint32_t i = 0; i < kScreenPixels * 4u; i += 4) {
    h = (h ^ bytes[i]) * kPrime;
    h = (h ^ bytes[i + 1]) * kPrime;
    // On a little-endian machine this is the pixel's top byte, which is 0 in a 0x00RRGGBB colour.
    if (bytes[i + 3] == 0) {
      h = (h ^ bytes[i + 2]) * kPrimeSquared;
    } else {
      h = (h ^ bytes[i + 2]) * kPrime;
      h = (h ^ bytes[i + 3]) * kPrime;
    }
  }
  return h;
}

void HeadlessFrameHashes(const uint32_t* const* frames, int count, uint64_t* hashes) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  constexpr uint64_t kPrimeSquared = kPrime * kPrime;
  constexpr int kLanes = 4;
  // Any count works, in groups of four: with 6 frames the second group has first = 4 and n = 2, so
  // lanes 2 and 3 hash frames[4] again.
  for (int first = 0; first < count; first += kLanes) {
    const int n = count - first < kLanes ? count - first : kLanes;
    // Missing lanes hash the first frame again; their results are dropped.
    const uint8_t* bytes[kLanes];
    for (int lane = 0; lane < kLanes; ++lane)
      bytes[lane] = reinterpret_cast<const uint8_t*>(frames[first + (lane < n ? lane : 0)]);
    uint64_t h[kLanes];
    for (uint64_t& lane : h) lane = 0xcbf29ce484222325ull;
    // The same steps as HeadlessFrameHash, lane by lane: the processor runs
    // the four chains side by side.
    for (uint32_t i = 0; i < kScreenPixels * 4u; i += 4) {
      for (int lane = 0; lane < kLanes; ++lane) {
        const uint8_t* b = bytes[lane] + i;
        uint64_t x = h[lane];
        x = (x ^ b[0]) * kPrime;
        x = (x ^ b[1]) * kPrime;
        if (b[3] == 0) {
          x = (x ^ b[2]) * kPrimeSquared;
        } else {
          x = (x ^ b[2]) * kPrime;
          x = (x ^ b[3]) * kPrime;
        }
        h[lane] = x;
      }
    }
    // Writes n results only, so hashes needs count entries and no padding to a multiple of four.
    for (int lane = 0; lane < n; ++lane) hashes[first + lane] = h[lane];
  }
}
int HeadlessSoundCallCount() { return g.soundCount; }
// Points into the backend's own array: only the first HeadlessSoundCallCount() entries count, and
// sounds played after a clear overwrite them.
const HeadlessSoundCall* HeadlessSoundCalls() { return g.sounds; }
void HeadlessClearSoundCalls() { g.soundCount = 0; }
// Replaces both hooks together; passing null for one removes it.
void HeadlessSetHooks(void (*frameFinished)(), void (*beforeDrain)()) {
  g.frameFinished = frameFinished;
  g.beforeDrain = beforeDrain;
}
void HeadlessSetExitHook(void (*beforeExit)(uint32_t)) { g.beforeExit = beforeExit; }

PlatformHandle PlatformModuleHandle() { return &gWindowToken; }
const char* PlatformCommandLine() { return g.commandLine; }
void PlatformExitProcess(uint32_t code) {
  // The hook runs before the flush, so whatever it prints through stdio is written out too.
  if (g.beforeExit) g.beforeExit(code);
  std::fflush(nullptr);
  std::exit(static_cast<int>(code));
}

int PlatformRegisterWindowClass(PlatformHandle, const char*, int32_t* runningFlag) {
  g.runningFlag = runningFlag;
  return 1;
}
PlatformHandle PlatformCreateWindow(PlatformHandle, const char*, const char*, int, int, int, int) {
  return &gWindowToken;
}
void PlatformShowWindow(PlatformHandle) {}
PlatformHandle PlatformGetDC(PlatformHandle) { return &gDcToken; }
void PlatformReleaseDC(PlatformHandle, PlatformHandle) {}
// The hook goes first, so keys, pads or a quit it sets take effect in this same drain. A quit is
// reported once: the pending flag is cleared as 0 is returned.
int PlatformDrainMessages() {
  if (g.beforeDrain) g.beforeDrain();
  RefreshPads();
  if (g.quitPending) {
    g.quitPending = false;
    return 0;
  }
  return 1;
}
// Copies the frame, so the engine can draw on into its buffer while HeadlessPresentedFrame still
// shows this one; pixels must hold kScreenPixels values.
void PlatformPresentFrame(PlatformHandle, const uint32_t* pixels, const FrameBitmapInfo*) {
  std::memcpy(g.frame, pixels, sizeof g.frame);
  g.framesPresented += 1;
}
void PlatformFrameFinished() {
  if (g.frameFinished) g.frameFinished();
}

int16_t PlatformAsyncKeyState(int virtualKey) {
  // The lambda captures nothing, as it must to convert to the plain function pointer that
  // MappedKeyState takes.
  return MappedKeyState(virtualKey, [](int key) { return key >= 0 && key < 256 && g.keys[key]; });
}
const char* PlatformKeyLabel(int virtualKey) { return MappedKeyLabel(virtualKey); }
int PlatformPadMenuChoice() { return MappedPadMenuChoice(); }
// With focus this is the same handle PlatformCreateWindow returned, so comparing the two tells
// whether the game is in front.
PlatformHandle PlatformForegroundWindow() { return g.focused ? &gWindowToken : kNoHandle; }

uint32_t PlatformTickCount() { return g.clock; }
// Returns at once and only moves the virtual clock. A loop that waits for time to pass without
// sleeping would never end.
void PlatformSleep(uint32_t milliseconds) { g.clock += milliseconds; }
void PlatformTimeBeginPeriod(uint32_t) {}
void PlatformTimeEndPeriod(uint32_t) {}

int PlatformPlaySound(const char* path, uint32_t flags) {
  if (g.soundCount < kMaxSoundCalls) {
    HeadlessSoundCall& call = g.sounds[g.soundCount++];
    // A null path is stored as the empty string that marks a stop; a path over 259 characters is
    // cut. The call reports success even when the list is full.
    std::snprintf(call.path, sizeof call.path, "%s", path ? path : "");
    call.flags = flags;
  }
  return 1;
}

// Preview mode is refused by the headless runner; these never succeed here.
PlatformHandle PlatformOpenSharedMemory(const char*) { return kNoHandle; }
void* PlatformMapSharedMemory(PlatformHandle, uint32_t) { return nullptr; }
void PlatformUnmapSharedMemory(void*, uint32_t) {}
PlatformHandle PlatformOpenProcessForWaiting(uint32_t) { return kNoHandle; }
int PlatformProcessHasEnded(PlatformHandle) { return 1; }
void PlatformCloseHandle(PlatformHandle) {}
void PlatformWakeWordWaiters(uint32_t*) {}
// Ignores the word and the timeout but moves the clock by 1 ms, so a caller that measures its wait
// by the clock still gets on.
void PlatformWaitForWord(const uint32_t*, uint32_t, uint32_t) { PlatformSleep(1); }
