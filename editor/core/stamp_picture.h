// The Stamps dock's picture of a stamp: the engine's own frame of the piece,
// alone on an empty floor, seen from in front, in the light of its lights.
#pragma once
#include <cstdint>
#include <vector>

#include "editor/core/stamps.h"

namespace editor {

// 320 by 240 pixels, 0x00RRGGBB; empty when the engine would refuse the view.
std::vector<uint32_t> StampPicture(const Stamp& stamp);

}  // namespace editor
