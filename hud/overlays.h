// Information HUD, prompts, cannot-load warning, minimap, message box, pause menu.
#pragma once
#include <cstdint>

struct MessageState {
  int32_t messageTimer = 0;
  uint32_t messageColour = 0;
  char messageText[64] = {};
};

void DrawOverlays();
void DrawMinimap();
void DrawMessage();
void DrawPauseMenu();
void ShowMessage(const char* text, int32_t frames, uint32_t colour);

// The information HUD's title line: "MUROK ENGINE 3D" and a build tag, ending left of x 250.
extern const char kTitleLine[];
