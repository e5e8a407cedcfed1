// Placeholder: filled in as this part is built.
#include "hud/draw.h"

const uint8_t Font8x8[2048] = {};
