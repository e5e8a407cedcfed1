// A shared block another process shrinks must not kill the process that maps
// it: an access past the new end raises SIGBUS. Guarded mappings are
// replaced, on that fault, by private zero pages of the same size, so the
// access completes, and the guard remembers that the block was shrunk.
#pragma once
#include <cstddef>

namespace murok_preview {

// Starts guarding [view, view + size); -1 when every guard slot is taken
// (the mapping then stays unguarded).
int GuardMapping(void* view, size_t size);
// Stops guarding (before the mapping goes).
void UnguardMapping(int guard);
// True once an access to the guarded mapping faulted.
bool GuardedMappingFaulted(int guard);

}  // namespace murok_preview
