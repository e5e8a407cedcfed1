// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void DrawOverlays() {}
void DrawMinimap() {}
void DrawMessage() {}
void DrawPauseMenu() {}
void ShowMessage(const char*, int32_t, uint32_t) {}
