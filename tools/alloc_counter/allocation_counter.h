// Counts the heap allocations of the whole process while counting is on, so
// a test or the soak can show that the engine never allocates after start-up.
// Linking this library replaces the C allocator's entry points (or, under
// AddressSanitizer, installs the sanitizer's allocation hook).
#pragma once

void InstallAllocationCounter();     // once, before the first count
void SetAllocationCounting(bool on);  // counting starts and stops here
long AllocationCount();
void ResetAllocationCount();
