// Information HUD, prompts, cannot-load warning, minimap, message box, pause menu.
#pragma once
#include <cstdint>
#include "hud/overlays_state.h"

void DrawOverlays();
void DrawMinimap();
void DrawMessage();
void DrawPauseMenu();
void ShowMessage(const char* text, int32_t frames, uint32_t colour);

// The information HUD's title line: "MUROK ENGINE 3D" and a build tag, ending left of x 250.
extern const char kTitleLine[];
