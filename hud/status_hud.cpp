// Placeholder: filled in as this part is built.
#include "app/engine_state.h"
#include "hud/status_hud.h"

void DrawStatusHud() {}
