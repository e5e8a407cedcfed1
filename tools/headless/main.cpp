// Placeholder runner: replaced by the full murok-headless.
#include "app/engine_state.h"
int main() { MurokMain(); }
