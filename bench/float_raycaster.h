// A textbook floating-point raycaster, for comparison with the engine: one
// DDA ray per column in doubles, textured walls, floor and ceiling cast per
// pixel, no lighting, glass and sprites. It draws the engine's level from the
// player's pose with the engine's field of view and focal length into its
// own frame.
#pragma once
#include <cstdint>

void RenderFloatRaycaster(uint32_t* frame);
