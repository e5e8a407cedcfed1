// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void CheckPortalTrigger() {}
void RequestTransition(const char*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void PerformTransition() {}
void TickTransitionFade() {}
