// The levels the renderer benchmarks draw, shared with the renderer's
// reference test so that both look at the same frames.
#pragma once
#include <cstdint>

// Start-up state with the built-in level, no files read but the texture
// pack of SetRenderScenePack.
void BootRenderScene();
// The texture pack every scene draws with from now on (murok-bench --pack),
// instead of the generated textures; false when the game would refuse it.
bool SetRenderScenePack(const char* path);
// An open 32x32 level (border walls only), the player at its centre.
void OpenRenderScene();
// The stress level: lighting mode `mode`, 13 point lights that need line of
// sight and flicker or pulse, the flashlight, 32 sprites spread through the
// view, a wall of glass across it and long sight lines. The player stands
// near the west wall looking east down the whole level.
void StressRenderScene(int32_t mode);
