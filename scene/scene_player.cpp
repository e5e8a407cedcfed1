// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void StartScene() {}
void StopScene() {}
void TickScene() {}
