// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void ResetEntityState() {}
void UpdateEntities() {}
int OnSwitchUse(int32_t, int32_t) { return 0; }
