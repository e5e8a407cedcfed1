// Crosshair, weapon view, health, ammunition, keys, score, damage frame, death banner.
#pragma once

void DrawStatusHud();
