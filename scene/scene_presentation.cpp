// Placeholder: filled in as this part is built.
#include "app/engine_state.h"
#include "scene/scene_presentation.h"

void DrawSceneOverlay() {}
void ApplySceneFade() {}
