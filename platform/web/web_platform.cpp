// The web backend: the page's canvas, keyboard, clock, sound and the files
// packed into the page (Emscripten's in-memory file system, read through the
// same POSIX code as on Linux). The engine's own main loop runs as it is;
// its sleeps yield to the browser (Asyncify).
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/input_map.h"
#include "platform/platform.h"
#include "platform/posix/posix_port.h"
#include "platform/idle_sleep.h"
#include "platform/web/web_backend.h"

extern "C" {
// In web_bridge.js.
void murok_web_present(const uint32_t* pixels);
double murok_web_now();
void murok_web_sleep(int milliseconds);
int murok_web_play_sound(const char* hostPath, int loop);
void murok_web_stop_sound();
void murok_web_offer_download(const char* hostPath, const char* name);
void murok_web_exit(int code);
// navigator.getGamepads()[slot] in SDL's button order and ranges; 0 when no pad is there.
int murok_web_read_pad(int slot, uint8_t* buttons, int16_t* axes);
}

namespace {
struct WebState {
  int32_t* runningFlag = nullptr;
  bool held[256] = {};
  bool focused = false;
  bool closeRequested = false;
  std::string commandLine = "murok";
  std::string pendingLevel;
  void (*startLevel)(const char*) = nullptr;
  long long screenshotStamp = LLONG_MIN;  // not looked at yet
};
WebState g;
IdleSleep gPacing(4);  // browsers' timers run late by a few milliseconds
char gWindowToken, gModuleToken;

// The time the screenshot file was last replaced, or -1 when there is none.
long long ScreenshotStamp() {
  struct stat st {};
  if (stat("screenshot.bmp", &st) != 0) return -1;
  return (static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec) ^
         static_cast<long long>(st.st_ino);
}
}  // namespace

// ---- Called by the page ---------------------------------------------------------
extern "C" {
EMSCRIPTEN_KEEPALIVE void MurokWebKey(int virtualKey, int down) {
  if (virtualKey >= 0 && virtualKey < 256) g.held[virtualKey] = down != 0;
}
// The page lost or got the keyboard: another window in front, for the game.
EMSCRIPTEN_KEEPALIVE void MurokWebFocus(int focused) {
  g.focused = focused != 0;
  if (!g.focused)
    for (bool& h : g.held) h = false;
}
EMSCRIPTEN_KEEPALIVE void MurokWebLevelDropped(const char* name) { g.pendingLevel = name ? name : ""; }
}

void WebSetCommandLine(const std::string& line) { g.commandLine = line; }
void WebSetLevelDropHook(void (*startLevel)(const char* name)) { g.startLevel = startLevel; }

// ---- Process ------------------------------------------------------------------
PlatformHandle PlatformModuleHandle() { return &gModuleToken; }
const char* PlatformCommandLine() { return g.commandLine.c_str(); }
void PlatformExitProcess(uint32_t code) {
  murok_web_stop_sound();
  murok_web_exit(static_cast<int>(code));
  std::exit(static_cast<int>(code));
}

// ---- Window, message pump and presentation --------------------------------------
int PlatformRegisterWindowClass(PlatformHandle, const char*, int32_t* runningFlag) {
  g.runningFlag = runningFlag;
  return 1;
}
PlatformHandle PlatformCreateWindow(PlatformHandle, const char*, const char*, int, int, int, int) {
  return &gWindowToken;
}
void PlatformShowWindow(PlatformHandle) {}
PlatformHandle PlatformGetDC(PlatformHandle window) { return window; }
void PlatformReleaseDC(PlatformHandle, PlatformHandle) {}

// The browser's pads are read, not heard: their state as it is at each drain.
void ReadPads() {
  const PadContext context = GamePadContext();
  for (int slot = 0; slot < kMaxPads; ++slot) {
    uint8_t buttons[kPadButtonCount] = {};
    PadState state {};
    if (!murok_web_read_pad(slot, buttons, state.axes)) {
      if (GameInput().pads.pads[slot].connected) PadDisconnect(GameInput().pads, slot);
      continue;
    }
    for (int b = 0; b < kPadButtonCount; ++b) state.buttons[b] = buttons[b] != 0;
    PadUpdate(GameInput().pads, slot, state, context);
  }
}

int PlatformDrainMessages() {
  ReadPads();
  // Key and focus events have already reached the table while the loop slept.
  if (!g.pendingLevel.empty() && g.startLevel) {
    std::string name = g.pendingLevel;
    g.pendingLevel.clear();
    g.startLevel(name.c_str());
  }
  return 1;
}

void PlatformPresentFrame(PlatformHandle dc, const uint32_t* pixels, const FrameBitmapInfo*) {
  if (dc && pixels) murok_web_present(pixels);
}

// F12 replaced screenshot.bmp: the page offers it as a download.
void PlatformFrameFinished() {
  gPacing.FrameFinished();
  long long stamp = ScreenshotStamp();
  if (stamp != g.screenshotStamp) {
    // One that was there before the game started is not offered.
    if (stamp != -1 && g.screenshotStamp != LLONG_MIN) murok_web_offer_download("screenshot.bmp", "screenshot.bmp");
    g.screenshotStamp = stamp;
  }
}

// ---- Keyboard -------------------------------------------------------------------
int16_t PlatformAsyncKeyState(int virtualKey) {
  return MappedKeyState(virtualKey, [](int key) { return key >= 0 && key < 256 && g.held[key]; });
}
const char* PlatformKeyLabel(int virtualKey) { return MappedKeyLabel(virtualKey); }
int PlatformPadMenuChoice() { return MappedPadMenuChoice(); }
PlatformHandle PlatformForegroundWindow() { return g.focused ? &gWindowToken : kNoHandle; }

// ---- Time ---------------------------------------------------------------------
uint32_t PlatformTickCount() {
  uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(murok_web_now()));
  gPacing.SawTick(now);
  return now;
}
// The browser gets control back during every sleep; one long sleep until just
// before the next frame instead of many short ones (timers shorter than 4 ms
// are stretched by browsers).
void PlatformSleep(uint32_t milliseconds) {
  uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(murok_web_now()));
  murok_web_sleep(static_cast<int>(gPacing.SleepFor(milliseconds, now)));
}
void PlatformTimeBeginPeriod(uint32_t) {}
void PlatformTimeEndPeriod(uint32_t) {}

// ---- Sound ----------------------------------------------------------------
// One sound at a time, like PlaySound: a new one replaces the playing one, a
// null path stops it. The file is read from the packed folder by the page.
int PlatformPlaySound(const char* path, uint32_t flags) {
  if (!path) {
    murok_web_stop_sound();
    return 1;
  }
  char host[1024];
  if (!PosixResolvePath(path, host, sizeof host, 0)) return 0;
  int fd = PosixOpenRegularFile(host);
  if (fd < 0) return 0;
  ::close(fd);
  return murok_web_play_sound(host, (flags & kSndLoop) ? 1 : 0);
}

// ---- Shared memory: the editor's preview runs natively, never in a page ------
PlatformHandle PlatformOpenSharedMemory(const char*) { return kNoHandle; }
void* PlatformMapSharedMemory(PlatformHandle, uint32_t) { return nullptr; }
void PlatformUnmapSharedMemory(void*, uint32_t) {}
PlatformHandle PlatformOpenProcessForWaiting(uint32_t) { return kNoHandle; }
int PlatformProcessHasEnded(PlatformHandle) { return 1; }
void PlatformCloseHandle(PlatformHandle) {}
void PlatformWakeWordWaiters(uint32_t*) {}
void PlatformWaitForWord(const uint32_t*, uint32_t, uint32_t) { PlatformSleep(1); }
