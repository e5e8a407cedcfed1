// The application icons of the game and of the level editor, drawn at any
// size for the hicolor icon theme (16 to 256 pixels).
#pragma once
#include <cstdint>
#include <vector>

enum class IconKind { kGame, kEditor };

// size by size pixels, 0xAARRGGBB, top row first; transparent around the
// rounded square.
std::vector<uint32_t> DrawIcon(IconKind kind, int size);
