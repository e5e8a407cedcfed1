// Placeholder: filled in as this part is built.
#include "app/engine_state.h"
#include "render/sprites.h"

void DrawSprites(int) {}
void DrawGlass() {}
