// Placeholder: filled in as this part is built.
#include "app/engine_state.h"
#include "hud/draw.h"

void PutPixel(int32_t, int32_t, uint32_t) {}
void FillRect(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void DrawRectOutline(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void DrawGlyph(int32_t, int32_t, int32_t, uint32_t) {}
void DrawText(int32_t, int32_t, const char*, uint32_t) {}
void DrawNumber(int32_t, int32_t, uint32_t, uint32_t) {}
