/*
 * Puts the game's 320 by 240 frame into the window through one of four drawing paths, chosen once
 * at start and kept in the single Presenter. Each path fits the picture with FitPicture, then
 * draws it with XRender, into the window surface, or through an SDL renderer. A frame equal to the
 * last one is skipped while the valid flag holds. Whatever disturbs the window must therefore call
 * SdlPresenterInvalidate, or a still picture would not be redrawn. Stopping must come before the
 * window is destroyed.
 */
#include "platform/sdl/sdl_present.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/present_geometry.h"
#include "platform/sdl/sdl_gl_probe.h"
#include "platform/sdl/sdl_present_xrender.h"

namespace {
enum class Path { kNone, kXRender, kSurface, kSoftware, kAccelerated };

// A path fills in only what it needs: renderer and texture stay null for XRender and the surface.
// surfaceW and surfaceH hold the last size drawn to, and start at 0 so that the first frame counts
// as a size change.
struct Presenter {
  Path path = Path::kNone;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  NearestStretch stretch;
  uint32_t lastFrame[kPresentFrameWidth * kPresentFrameHeight] = {};
  bool valid = false;  // lastFrame is on the screen and nothing disturbed it
  int surfaceW = 0, surfaceH = 0;
};
Presenter p;

bool StartRenderer(Path path) {
  Uint32 flags = path == Path::kAccelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  p.renderer = SDL_CreateRenderer(p.window, -1, flags);
  if (!p.renderer) return false;
  // The game paces itself at 16 ms; waiting for the display on top would
  // make frames late.
  SDL_RenderSetVSync(p.renderer, 0);
  p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kPresentFrameWidth, kPresentFrameHeight);
  // Undo the renderer, so the window is free for the next path to try.
  if (!p.texture) {
    SDL_DestroyRenderer(p.renderer);
    p.renderer = nullptr;
    return false;
  }
  SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
  p.path = path;
  return true;
}

bool StartSurface() {
  // The window's own buffer (shared memory with the X server), not a GL
  // texture behind SDL's back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(p.window);
  // Frame pixels are copied unconverted, so the surface must have 32-bit pixels with red, green
  // and blue in the same places. Otherwise the path is refused.
  if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 || s->format->Gmask != 0xFF00 ||
      s->format->Bmask != 0xFF)
    return false;
  p.path = Path::kSurface;
  return true;
}

bool Start(Path path) {
  switch (path) {
    case Path::kXRender:
      if (!XRenderPresenterStart(p.window)) return false;
      p.path = Path::kXRender;
      return true;
    case Path::kSurface: return StartSurface();
    case Path::kSoftware:
    case Path::kAccelerated: return StartRenderer(path);
    case Path::kNone: break;
  }
  return false;
}

Path Requested() {
  const char* v = std::getenv("MUROK_PRESENT");
  if (!v) return Path::kNone;
  std::string s = v;
  if (s == "xrender") return Path::kXRender;
  if (s == "surface") return Path::kSurface;
  if (s == "software") return Path::kSoftware;
  if (s == "accelerated") return Path::kAccelerated;
  // An unknown value counts as no request, and the automatic choice applies.
  return Path::kNone;
}

void PresentSurface(const uint32_t* frame) {
  SDL_Surface* s = SDL_GetWindowSurface(p.window);  // made anew after a resize
  if (!s) return;
  if (s->w != p.surfaceW || s->h != p.surfaceH) {
    p.surfaceW = s->w;
    p.surfaceH = s->h;
    p.valid = false;
  }
  // Example: in 1000 by 700 only a scale of 2 fits, so the picture is 640 by 480 at 180, 110.
  PresentRect r = FitPicture(s->w, s->h);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  auto* pixels = static_cast<uint32_t*>(s->pixels);
  // SDL gives the pitch in bytes; the stretch and the bars count in pixels.
  int pitch = s->pitch / 4;
  // The bars keep their black between frames, so they are painted only after a resize or an
  // invalidation.
  if (!p.valid) FillBars(pixels, pitch, s->w, s->h, r);
  p.stretch.Draw(frame, pixels, pitch, r);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(p.window);
}

void PresentXRender(const uint32_t* frame) {
  int w = 0, h = 0;
  SDL_GetWindowSize(p.window, &w, &h);
  if (w != p.surfaceW || h != p.surfaceH) {
    p.surfaceW = w;
    p.surfaceH = h;
    p.valid = false;
  }
  XRenderPresenterDraw(frame, FitPicture(w, h), w, h, !p.valid);
}

void PresentRenderer(const uint32_t* frame) {
  SDL_UpdateTexture(p.texture, nullptr, frame, kPresentFrameWidth * 4);
  // Output size in drawable pixels: on a high-density display a window unit
  // covers several pixels, and the picture is fitted to the pixels.
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(p.renderer, &outW, &outH) != 0) SDL_GetWindowSize(p.window, &outW, &outH);
  PresentRect r = FitPicture(outW, outH);
  SDL_Rect dst = {r.x, r.y, r.w, r.h};
  // Clearing the whole output paints the bars anew for each presented frame.
  SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.renderer);
  SDL_RenderCopy(p.renderer, p.texture, nullptr, &dst);
  SDL_RenderPresent(p.renderer);
}
}  // namespace

bool SdlPresenterStart(SDL_Window* window) {
  p.window = window;
  p.valid = false;
  Path requested = Requested();
  // A requested path that starts skips the GPU probe, which launches a second process. If it
  // fails, the automatic order follows: OpenGL on a real GPU, then the paths that need none, and
  // the accelerated renderer as a last resort.
  if (requested != Path::kNone && Start(requested)) return true;
  if (OpenGlRunsOnGpu() && Start(Path::kAccelerated)) return true;
  return Start(Path::kXRender) || Start(Path::kSurface) || Start(Path::kSoftware) || Start(Path::kAccelerated);
}

void SdlPresenterPresent(const uint32_t* frame) {
  if (p.path == Path::kNone || !frame) return;
  // A paused or still scene repeats its frame: nothing to send.
  if (p.valid && std::memcmp(frame, p.lastFrame, sizeof p.lastFrame) == 0) return;
  if (p.path == Path::kXRender)
    PresentXRender(frame);
  else if (p.path == Path::kSurface)
    PresentSurface(frame);
  else
    PresentRenderer(frame);
  std::memcpy(p.lastFrame, frame, sizeof p.lastFrame);
  p.valid = true;
}

void SdlPresenterInvalidate() { p.valid = false; }

void SdlPresenterStop() {
  // The texture belongs to the renderer and has to go first. Clearing the pointers and the path
  // makes a second call harmless, as is one before any start.
  if (p.texture) SDL_DestroyTexture(p.texture);
  if (p.renderer) SDL_DestroyRenderer(p.renderer);
  if (p.path == Path::kXRender) XRenderPresenterStop();
  p.texture = nullptr;
  p.renderer = nullptr;
  p.path = Path::kNone;
}

const char* SdlPresenterPathName() {
  switch (p.path) {
    case Path::kXRender: return "xrender";
    case Path::kSurface: return "surface";
    case Path::kSoftware: return "software";
    case Path::kAccelerated: return "accelerated";
    case Path::kNone: break;
  }
  return "none";
}
