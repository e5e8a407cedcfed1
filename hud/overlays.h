// Information HUD, prompts, cannot-load warning, minimap, message box, pause menu.
#pragma once
#include <cstdint>
#include "hud/overlays_state.h"

void DrawOverlays();
// The prompt of the cell in front of the player, "[E] - Door" or "[E] - Enter
// Portal" at y 140. Classic rules draw the bare text; onDarkBox puts it on a
// box like the message's (outlined in the prompt's colour), which a rule that
// wants the prompt readable over a bright door may ask for.
void DrawFacingPrompt(bool onDarkBox);
void DrawMinimap();
void DrawMessage();
void DrawPauseMenu();
void ShowMessage(const char* text, int32_t frames, uint32_t colour);

// The information HUD's title line: "MUROK ENGINE 3D" and a build tag, ending left of x 250.
extern const char kTitleLine[];
