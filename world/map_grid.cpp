// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

int TileAt(int32_t, int32_t) { return 1; }
void SetTile(int32_t, int32_t, int32_t) {}
int IsBlocking(int32_t code) { return code != 0 && code != 6; }
int IsOpenCell(int32_t, int32_t) { return 0; }
int HasLineOfSight(int32_t, int32_t, int32_t, int32_t) { return 0; }
void BuildDefaultLevel() {}
