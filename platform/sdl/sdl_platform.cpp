// The SDL2 backend: window, presentation, keyboard, clock and process.
// SDL's video system is started only when the window class is registered, so
// preview mode (which never opens a window) runs without touching SDL.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/input_map.h"
#include "platform/platform.h"
#include "platform/sdl/present_geometry.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/idle_sleep.h"
#include "platform/sdl/sdl_present.h"

// This default stands until main writes the real line. PlatformCommandLine hands out a pointer
// into this string, so changing the string later would leave that pointer stale.
std::string gSdlCommandLine = "murok";

namespace {
// State shared by the event handler, the window calls and the exit path. runningFlag belongs to
// the engine and must stay valid as long as events are handled, because DestroyWindowPath writes
// through it. held is indexed by SDL scancode, not by virtual-key code.
struct SdlState {
  bool videoStarted = false;
  int32_t* runningFlag = nullptr;
  SDL_Window* window = nullptr;
  bool focused = false;
  std::vector<uint64_t> frameTimes;
  bool quitPosted = false;
  bool held[SDL_NUM_SCANCODES] = {};
  bool mouseLeft = false, mouseRight = false, mouseMiddle = false;
};
SdlState g;
IdleSleep gPacing;
// Only its address is used: a non-null module handle that is unique in the process.
char gModuleToken;

// The message is printed first because PlatformExitProcess shuts SDL down. Callers rely on this
// not returning, so they go on without checking for failure again.
[[noreturn]] void FailWindow(const char* what) {
  std::fprintf(stderr, "murok: %s: %s\n", what, SDL_GetError());
  PlatformExitProcess(1);
}

// Mouse buttons are cleared along with the keys, since their releases can go unseen for the same
// reason.
void ReleaseAllKeys() {
  for (bool& h : g.held) h = false;
  g.mouseLeft = g.mouseRight = g.mouseMiddle = false;
}

// The range test keeps the index inside held; SDL_SCANCODE_UNKNOWN and anything beyond the table
// read as not held.
bool ScancodeHeld(SDL_Scancode s) { return s > SDL_SCANCODE_UNKNOWN && s < SDL_NUM_SCANCODES && g.held[s]; }

// A virtual-key code is held when any of the keys it stands for is held.
bool VirtualKeyHeld(int vk) {
  // Letters are consecutive in both numberings, so an offset is enough: 'C' is 'A' + 2 and becomes
  // SDL_SCANCODE_A + 2.
  if (vk >= 'A' && vk <= 'Z') return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A')));
  if (vk >= '1' && vk <= '9') return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1')));
  // SDL places 0 after 9, on the main row and on the keypad alike, while virtual-key codes place
  // it before 1. Zero therefore needs its own case here and at 0x60 below.
  if (vk == '0') return ScancodeHeld(SDL_SCANCODE_0);
  // The twelve function keys: 0x74 is 4 past 0x70 and gives F1 + 4, which is F5.
  if (vk >= 0x70 && vk <= 0x7B) return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 0x70)));
  if (vk >= 0x61 && vk <= 0x69) return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - 0x61)));
  switch (vk) {
    case 0x01: return g.mouseLeft;
    case 0x02: return g.mouseRight;
    case 0x04: return g.mouseMiddle;
    case 0x08: return ScancodeHeld(SDL_SCANCODE_BACKSPACE);
    case 0x09: return ScancodeHeld(SDL_SCANCODE_TAB);
    // One code covers the main Enter key and the keypad's. Shift, Ctrl and Alt below likewise
    // answer for either side, while 0xA0 to 0xA5 tell left from right.
    case 0x0D: return ScancodeHeld(SDL_SCANCODE_RETURN) || ScancodeHeld(SDL_SCANCODE_KP_ENTER);
    case 0x10: return ScancodeHeld(SDL_SCANCODE_LSHIFT) || ScancodeHeld(SDL_SCANCODE_RSHIFT);
    case 0x11: return ScancodeHeld(SDL_SCANCODE_LCTRL) || ScancodeHeld(SDL_SCANCODE_RCTRL);
    case 0x12: return ScancodeHeld(SDL_SCANCODE_LALT) || ScancodeHeld(SDL_SCANCODE_RALT);
    case 0x13: return ScancodeHeld(SDL_SCANCODE_PAUSE);
    case 0x14: return ScancodeHeld(SDL_SCANCODE_CAPSLOCK);
    case 0x1B: return ScancodeHeld(SDL_SCANCODE_ESCAPE);
    case 0x20: return ScancodeHeld(SDL_SCANCODE_SPACE);
    case 0x21: return ScancodeHeld(SDL_SCANCODE_PAGEUP);
    case 0x22: return ScancodeHeld(SDL_SCANCODE_PAGEDOWN);
    case 0x23: return ScancodeHeld(SDL_SCANCODE_END);
    case 0x24: return ScancodeHeld(SDL_SCANCODE_HOME);
    case 0x25: return ScancodeHeld(SDL_SCANCODE_LEFT);
    case 0x26: return ScancodeHeld(SDL_SCANCODE_UP);
    case 0x27: return ScancodeHeld(SDL_SCANCODE_RIGHT);
    case 0x28: return ScancodeHeld(SDL_SCANCODE_DOWN);
    case 0x2C: return ScancodeHeld(SDL_SCANCODE_PRINTSCREEN);
    case 0x2D: return ScancodeHeld(SDL_SCANCODE_INSERT);
    case 0x2E: return ScancodeHeld(SDL_SCANCODE_DELETE);
    case 0x60: return ScancodeHeld(SDL_SCANCODE_KP_0);
    case 0xA0: return ScancodeHeld(SDL_SCANCODE_LSHIFT);
    case 0xA1: return ScancodeHeld(SDL_SCANCODE_RSHIFT);
    case 0xA2: return ScancodeHeld(SDL_SCANCODE_LCTRL);
    case 0xA3: return ScancodeHeld(SDL_SCANCODE_RCTRL);
    case 0xA4: return ScancodeHeld(SDL_SCANCODE_LALT);
    case 0xA5: return ScancodeHeld(SDL_SCANCODE_RALT);
    default: return false;
  }
}

// Called once from PlatformExitProcess. Without the variable or without a recorded frame, no file
// is created.
void WriteFrameTimes() {
  const char* path = std::getenv("MUROK_FRAME_TIMES");
  if (!path || g.frameTimes.empty()) return;
  if (FILE* f = std::fopen(path, "w")) {
    for (uint64_t t : g.frameTimes) std::fprintf(f, "%llu\n", static_cast<unsigned long long>(t));
    std::fclose(f);
  }
}

// WM_DESTROY: the loop stops and the quit message waits at the end of the queue.
void DestroyWindowPath() {
  // The flag drops at once, but quitPosted is only looked at after PlatformDrainMessages has
  // emptied the queue, so events already waiting are still handled. The window is merely hidden
  // here; PlatformExitProcess destroys it.
  if (g.runningFlag) *g.runningFlag = 0;
  g.quitPosted = true;
  if (g.window) SDL_HideWindow(g.window);
}

void ToggleFullscreen() {
  if (!g.window) return;
  bool full = (SDL_GetWindowFlags(g.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(g.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // The output changes size in either direction, so the next frame must be drawn in full even if
  // its pixels are the same.
  SdlPresenterInvalidate();
}

// F11 and Alt+Enter belong to the window, not to the game: they switch
// fullscreen and never reach the game's key state.
bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  SDL_Scancode s = key.keysym.scancode;
  if (s == SDL_SCANCODE_F11) return true;
  return (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

void HandleEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      DestroyWindowPath();
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
        DestroyWindowPath();
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        g.focused = true;
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases happen unseen while another window has the keyboard; a key
        // must not stay held when we come back.
        g.focused = false;
        ReleaseAllKeys();
      } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 ev.window.event == SDL_WINDOWEVENT_SHOWN || ev.window.event == SDL_WINDOWEVENT_RESTORED) {
        SdlPresenterInvalidate();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (IsFullscreenKey(ev.key)) {
        // Auto-repeat is ignored, otherwise holding F11 would flip the mode back and forth. The
        // release is swallowed too, so neither half reaches held.
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) ToggleFullscreen();
        break;
      }
      // The scancode becomes an array index, hence the range test. Repeated key-down events only
      // set the same entry to true again.
      if (ev.key.keysym.scancode > SDL_SCANCODE_UNKNOWN && ev.key.keysym.scancode < SDL_NUM_SCANCODES)
        g.held[ev.key.keysym.scancode] = ev.type == SDL_KEYDOWN;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      if (ev.button.button == SDL_BUTTON_LEFT) g.mouseLeft = down;
      if (ev.button.button == SDL_BUTTON_RIGHT) g.mouseRight = down;
      if (ev.button.button == SDL_BUTTON_MIDDLE) g.mouseMiddle = down;
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      SdlPadEvent(ev);
      break;
    default:
      break;
  }
}
}  // namespace

// ---- Process ------------------------------------------------------------------
PlatformHandle PlatformModuleHandle() { return &gModuleToken; }
const char* PlatformCommandLine() { return gSdlCommandLine.c_str(); }

// The order matters: sound, pads and presenter let go of their SDL objects while SDL still runs,
// and the presenter does so before its window is destroyed. FailWindow can arrive here half-way
// through start-up, so the window may still be null.
void PlatformExitProcess(uint32_t code) {
  SdlCloseSound();
  SdlStopPads();
  SdlPresenterStop();
  WriteFrameTimes();
  if (g.window) SDL_DestroyWindow(g.window);
  g.window = nullptr;
  SDL_Quit();
  std::fflush(nullptr);
  std::exit(static_cast<int>(code));
}

// ---- Window, message pump and presentation --------------------------------------
int PlatformRegisterWindowClass(PlatformHandle, const char*, int32_t* runningFlag) {
  // A repeated call replaces the flag pointer but does not start the video system again.
  g.runningFlag = runningFlag;
  if (!g.videoStarted) {
    // Plain nearest-neighbour scaling, and no compositor bypass tricks.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) FailWindow("cannot start the video system");
    g.videoStarted = true;
    // Pads come after the event system is up. If they fail to start, the window still opens.
    SdlStartPads();
  }
  return 1;
}

PlatformHandle PlatformCreateWindow(PlatformHandle, const char*, const char* title, int x, int y,
                                    int clientWidth, int clientHeight) {
  // A screen too small for the client area gets the largest whole multiple
  // of 320 by 240 that fits its usable area, placed inside it.
  SDL_Rect usable {};
  // Only the right and bottom edges are tested. When the usable bounds cannot be read, the
  // requested place and size stand.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
      (x + clientWidth > usable.x + usable.w || y + clientHeight > usable.y + usable.h)) {
    // The frame counts as 0 by 0 because its size is unknown until the window is shown;
    // FitShownWindow corrects for it later. Example: 1280 by 960 on a usable 1024 by 740 starts
    // from a limit of 4, only 3 fits, and the client area becomes 960 by 720.
    int scale = FitWindowScale(usable.w, usable.h, 0, 0, clientWidth / kPresentFrameWidth);
    if (scale * kPresentFrameWidth < clientWidth) {
      clientWidth = scale * kPresentFrameWidth;
      clientHeight = scale * kPresentFrameHeight;
    }
    // Pull back from the far edge first, then hold to the near one, so the top left corner wins if
    // both cannot fit. With a usable width of 1024 from 0 and a client width of 960, x = 200
    // becomes 64.
    x = std::max(usable.x, std::min(x, usable.x + usable.w - clientWidth));
    y = std::max(usable.y, std::min(y, usable.y + usable.h - clientHeight));
  }
  // Created hidden, so that the presenter is ready before PlatformShowWindow makes the window
  // visible.
  g.window = SDL_CreateWindow(title, x, y, clientWidth, clientHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g.window) FailWindow("cannot create the window");
  if (!SdlPresenterStart(g.window)) FailWindow("cannot draw into the window");
  // Prints the path actually in use, which can differ from the requested one when that could not
  // start.
  if (std::getenv("MUROK_PRESENT")) std::fprintf(stderr, "murok: presenting through %s\n", SdlPresenterPathName());
  return g.window;
}

// Once shown, the frame's size is known: a window that then sticks out of
// the usable area is made smaller and moved in.
void FitShownWindow(SDL_Window* w) {
  SDL_Rect usable {};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &usable) != 0) return;
  // Should the border sizes be unavailable, they count as zero and only the client area is fitted.
  SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
  int cw = 0, ch = 0, cx = 0, cy = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  SDL_GetWindowPosition(w, &cx, &cy);
  int frameW = left + right, frameH = top + bottom;
  // SDL reports the client area, so each side is widened by its border before it is compared with
  // the usable area.
  bool fits = cx - left >= usable.x && cy - top >= usable.y && cx + cw + right <= usable.x + usable.w &&
              cy + ch + bottom <= usable.y + usable.h;
  if (fits) return;
  // Here the frame counts. A 960 by 720 client area with 30 rows of frame needs 750 rows; in a
  // usable height of 740 the scale drops from 3 to 2, giving 640 by 480.
  int scale = FitWindowScale(usable.w, usable.h, frameW, frameH, cw / kPresentFrameWidth);
  if (scale * kPresentFrameWidth < cw) SDL_SetWindowSize(w, scale * kPresentFrameWidth, scale * kPresentFrameHeight);
  // Place the window by the size it reports after the change, not by the size asked for.
  SDL_GetWindowSize(w, &cw, &ch);
  cx = std::max(usable.x + left, std::min(cx, usable.x + usable.w - cw - right));
  cy = std::max(usable.y + top, std::min(cy, usable.y + usable.h - ch - bottom));
  SDL_SetWindowPosition(w, cx, cy);
}

void PlatformShowWindow(PlatformHandle window) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
  if (!w) return;
  SDL_ShowWindow(w);
  // The position names the outer window's corner; SDL places the client area.
  int top = 0, left = 0, bottom = 0, right = 0;
  // Borders can only be measured after showing. With a left border of 4 and a top border of 30, a
  // client area at 100, 100 moves to 104, 130, which puts the outer corner at 100, 100.
  if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && (top > 0 || left > 0)) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_SetWindowPosition(w, x + left, y + top);
  }
  // Must follow the shift above, which can itself push the window over the right or bottom edge.
  FitShownWindow(w);
  // Take the focus from the window now; the focus event may still be waiting in the queue.
  g.focused = (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Presentation needs nothing but the window.
PlatformHandle PlatformGetDC(PlatformHandle window) { return window; }

void PlatformReleaseDC(PlatformHandle, PlatformHandle) {}

int PlatformDrainMessages() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) HandleEvent(ev);
  // Polled after the events, so a pad plugged in during this drain is already open and gets read.
  SdlPollPads();
  // The quit is reported once as 0 and then forgotten; later calls return 1 again.
  if (g.quitPosted) {
    g.quitPosted = false;
    return 0;
  }
  return 1;
}

void PlatformPresentFrame(PlatformHandle dc, const uint32_t* pixels, const FrameBitmapInfo*) {
  if (dc && g.window) SdlPresenterPresent(pixels);
}

// MUROK_FRAME_TIMES=FILE: the start of every frame in microseconds of the
// monotonic clock, one per line, written at exit (for measuring the pacing).
void PlatformFrameFinished() {
  // The pacing hears of every frame, whether or not times are being recorded.
  gPacing.FrameFinished();
  static const char* path = std::getenv("MUROK_FRAME_TIMES");
  if (!path) return;
  // Room for 65536 frames up front, about 17 minutes at 16 ms each, so that growing the list does
  // not disturb the measurement.
  if (g.frameTimes.empty()) g.frameTimes.reserve(1 << 16);
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  g.frameTimes.push_back(static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u);
}

// ---- Keyboard -------------------------------------------------------------------
int16_t PlatformAsyncKeyState(int virtualKey) { return MappedKeyState(virtualKey, VirtualKeyHeld); }

const char* PlatformKeyLabel(int virtualKey) { return MappedKeyLabel(virtualKey); }
int PlatformPadMenuChoice() { return MappedPadMenuChoice(); }
PlatformHandle PlatformForegroundWindow() { return g.focused && g.window ? g.window : kNoHandle; }

// ---- Time ---------------------------------------------------------------------
uint32_t MonotonicMs() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Computed in 64 bits and then cut to 32, which makes the wrap exact: 4294968 seconds give 704.
  // Unsigned differences between two readings stay right across the wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void SleepMs(uint32_t milliseconds) {
  // nanosleep wants the nanoseconds below one second, so 1500 ms is split into 1 s and 500000000
  // ns. After a signal the loop sleeps only the remainder.
  timespec req {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  timespec rem {};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

// Milliseconds of a monotonic clock, wrapping at 2^32 like GetTickCount.
uint32_t PlatformTickCount() {
  uint32_t now = MonotonicMs();
  gPacing.SawTick(now);
  return now;
}

void PlatformSleep(uint32_t milliseconds) {
  // Reads the clock directly, because PlatformTickCount would report this reading to gPacing as a
  // tick the game had asked for.
  SleepMs(gPacing.SleepFor(milliseconds, MonotonicMs()));
}

// Linux timers are already fine-grained.
void PlatformTimeBeginPeriod(uint32_t) {}
void PlatformTimeEndPeriod(uint32_t) {}
