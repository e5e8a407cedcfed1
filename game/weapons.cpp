// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void UpdateWeapons() {}
void OnEntityDestroyed(int32_t, int32_t) {}
