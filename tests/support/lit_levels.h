// The two lit levels of the golden runs (first: map.dat, second: second.dat):
// every light type and flag, a baked lightmap, glass, doors, entities of
// every kind, a fading portal each way and a scene in each.
#pragma once
#include "support/level_builder.h"

TestLevel LitLevel(bool first);
