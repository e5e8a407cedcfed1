// How the SDL backend puts the frame on the screen. Three ways, picked once
// per machine when the window is made (MUROK_PRESENT=xrender|surface|
// software|accelerated overrides the pick, for measuring them side by side):
// - accelerated: an SDL renderer on the GPU, chosen when OpenGL is a real GPU;
// - xrender: the X server stretches the frame itself, chosen on X11 when
//   OpenGL would run on a software rasteriser (Xvfb, VMs, remote desktops),
//   where a GL renderer costs a whole core;
// - surface: the window's own pixel buffer with our nearest stretch, where
//   there is no X server (Wayland, the framebuffer console);
// - software: SDL's software renderer, the last resort.
#pragma once
#include <SDL.h>

#include <cstdint>

// Picks and starts the path for `window` (still hidden). Returns false when
// none works.
bool SdlPresenterStart(SDL_Window* window);
// Shows the 320 by 240 frame, as large as fits at 4:3, centred on black.
void SdlPresenterPresent(const uint32_t* frame);
// The window's size, place or content was disturbed: the next present draws
// everything again.
void SdlPresenterInvalidate();
void SdlPresenterStop();
// "surface", "software" or "accelerated".
const char* SdlPresenterPathName();
