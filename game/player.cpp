// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

void UpdatePlayer() {}
void UseFacingCell() {}
int QueryFacingCell() { return 0; }
