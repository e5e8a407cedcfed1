// The SDL2 backend: window, presentation, keyboard, clock and process.
// SDL's video system is started only when the window class is registered, so
// preview mode (which never opens a window) runs without touching SDL.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

std::string gSdlCommandLine = "murok";

namespace {
struct SdlState {
  bool videoStarted = false;
  int32_t* runningFlag = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool focused = false;
  bool quitPosted = false;
  bool held[SDL_NUM_SCANCODES] = {};
  bool mouseLeft = false, mouseRight = false, mouseMiddle = false;
};
SdlState g;
char gModuleToken;

[[noreturn]] void FailWindow(const char* what) {
  std::fprintf(stderr, "murok: %s: %s\n", what, SDL_GetError());
  PlatformExitProcess(1);
}

void ReleaseAllKeys() {
  for (bool& h : g.held) h = false;
  g.mouseLeft = g.mouseRight = g.mouseMiddle = false;
}

bool ScancodeHeld(SDL_Scancode s) { return s > SDL_SCANCODE_UNKNOWN && s < SDL_NUM_SCANCODES && g.held[s]; }

// A virtual-key code is held when any of the keys it stands for is held.
bool VirtualKeyHeld(int vk) {
  if (vk >= 'A' && vk <= 'Z') return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A')));
  if (vk >= '1' && vk <= '9') return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1')));
  if (vk == '0') return ScancodeHeld(SDL_SCANCODE_0);
  if (vk >= 0x70 && vk <= 0x7B) return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 0x70)));
  if (vk >= 0x61 && vk <= 0x69) return ScancodeHeld(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - 0x61)));
  switch (vk) {
    case 0x01: return g.mouseLeft;
    case 0x02: return g.mouseRight;
    case 0x04: return g.mouseMiddle;
    case 0x08: return ScancodeHeld(SDL_SCANCODE_BACKSPACE);
    case 0x09: return ScancodeHeld(SDL_SCANCODE_TAB);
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

// WM_DESTROY: the loop stops and the quit message waits at the end of the queue.
void DestroyWindowPath() {
  if (g.runningFlag) *g.runningFlag = 0;
  g.quitPosted = true;
  if (g.window) SDL_HideWindow(g.window);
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
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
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
    default:
      break;
  }
}
}  // namespace

// ---- Process ------------------------------------------------------------------
PlatformHandle PlatformModuleHandle() { return &gModuleToken; }
const char* PlatformCommandLine() { return gSdlCommandLine.c_str(); }

void PlatformExitProcess(uint32_t code) {
  SdlCloseSound();
  if (g.texture) SDL_DestroyTexture(g.texture);
  if (g.renderer) SDL_DestroyRenderer(g.renderer);
  if (g.window) SDL_DestroyWindow(g.window);
  g.texture = nullptr;
  g.renderer = nullptr;
  g.window = nullptr;
  SDL_Quit();
  std::fflush(nullptr);
  std::exit(static_cast<int>(code));
}

// ---- Window, message pump and presentation --------------------------------------
int PlatformRegisterWindowClass(PlatformHandle, const char*, int32_t* runningFlag) {
  g.runningFlag = runningFlag;
  if (!g.videoStarted) {
    // Plain nearest-neighbour scaling, and no compositor bypass tricks.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) FailWindow("cannot start the video system");
    g.videoStarted = true;
  }
  return 1;
}

PlatformHandle PlatformCreateWindow(PlatformHandle, const char*, const char* title, int x, int y,
                                    int clientWidth, int clientHeight) {
  g.window = SDL_CreateWindow(title, x, y, clientWidth, clientHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g.window) FailWindow("cannot create the window");
  return g.window;
}

void PlatformShowWindow(PlatformHandle window) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
  if (!w) return;
  SDL_ShowWindow(w);
  // The position names the outer window's corner; SDL places the client area.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && (top > 0 || left > 0)) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_SetWindowPosition(w, x + left, y + top);
  }
  g.focused = (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

PlatformHandle PlatformGetDC(PlatformHandle window) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
  if (!w) return kNoHandle;
  if (!g.renderer) {
    g.renderer = SDL_CreateRenderer(w, -1, 0);
    if (!g.renderer) g.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!g.renderer) FailWindow("cannot draw into the window");
    g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    if (!g.texture) FailWindow("cannot create the frame texture");
    SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_NONE);
  }
  return g.renderer;
}

void PlatformReleaseDC(PlatformHandle, PlatformHandle) {}

int PlatformDrainMessages() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) HandleEvent(ev);
  if (g.quitPosted) {
    g.quitPosted = false;
    return 0;
  }
  return 1;
}

void PlatformPresentFrame(PlatformHandle dc, const uint32_t* pixels, const FrameBitmapInfo*) {
  SDL_Renderer* r = static_cast<SDL_Renderer*>(dc);
  if (!r || !g.texture || !g.window) return;
  SDL_UpdateTexture(g.texture, nullptr, pixels, 320 * 4);
  // Always 1280 by 960 window units from the top-left corner, whatever the
  // window's size; on a high-density display a window unit covers several
  // drawable pixels, so the stretch is done in drawable pixels to stay sharp.
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(g.window, &winW, &winH);
  if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || winW <= 0 || winH <= 0) {
    outW = winW;
    outH = winH;
  }
  SDL_Rect src = {0, 0, 320, 240};
  SDL_Rect dst = {0, 0, 1280, 960};
  if (winW > 0 && outW != winW) dst.w = static_cast<int>(static_cast<int64_t>(1280) * outW / winW);
  if (winH > 0 && outH != winH) dst.h = static_cast<int>(static_cast<int64_t>(960) * outH / winH);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, g.texture, &src, &dst);
  SDL_RenderPresent(r);
}

void PlatformFrameFinished() {}

// ---- Keyboard -------------------------------------------------------------------
int16_t PlatformAsyncKeyState(int virtualKey) {
  return VirtualKeyHeld(virtualKey) ? static_cast<int16_t>(0x8000) : static_cast<int16_t>(0);
}

PlatformHandle PlatformForegroundWindow() { return g.focused && g.window ? g.window : kNoHandle; }

// ---- Time ---------------------------------------------------------------------
// Milliseconds of a monotonic clock, wrapping at 2^32 like GetTickCount.
uint32_t PlatformTickCount() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void PlatformSleep(uint32_t milliseconds) {
  timespec req {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  timespec rem {};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

// Linux timers are already fine-grained.
void PlatformTimeBeginPeriod(uint32_t) {}
void PlatformTimeEndPeriod(uint32_t) {}
