/*
 * Defines the one gEngine record and resets it by constructing a new one in place.
 */
#include "app/engine_state.h"

#include <memory>

EngineState gEngine;

void ResetEngineState() { std::construct_at(&gEngine); }
