// Bakes the light of a level's static lights into its lightmap.
#pragma once
#include <cstdint>
#include "world/level_records.h"

// For every cell that is open (empty, open door or portal), each active static
// light (type 0) whose reach covers the cell centre adds its colour, scaled
// like a dynamic light: (radius - d) * intensity / radius, d the estimated
// distance; a light with the sight flag adds only where it sees the centre.
// Channels saturate at 255. Walls keep their colour.
void BakeStaticLights(const uint8_t* map, const LightRecord* lights, int count, uint32_t* lightmap);
