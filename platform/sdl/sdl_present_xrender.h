// Presenting through the X server's own scaling (the RENDER extension): the
// game sends its 320 by 240 frame and the server stretches it, nearest
// neighbour, into the window. The cheapest path on an X server without a GPU,
// and over a network it sends a sixteenth of the pixels.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/sdl/present_geometry.h"

// False when the window is not on X11 or the server lacks RENDER.
bool XRenderPresenterStart(SDL_Window* window);
// Draws the frame at `picture` of a w by h window; `bars` also paints the
// rest of the window black.
void XRenderPresenterDraw(const uint32_t* frame, const PresentRect& picture, int w, int h, bool bars);
void XRenderPresenterStop();
