// Entities as camera-facing sprites in two passes around the translucent glass.
#pragma once
#include <cstdint>

void DrawSprites(int pass);
void DrawGlass();
