// Helpers shared by the fuzz targets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The in-memory file table (fuzz/memory_files.cpp).
void FuzzAddFile(const char* path, const uint8_t* data, size_t size);
void FuzzClearFiles();
int FuzzOpenFileCount();  // handles opened and not yet closed

// Start-up state with the built-in level, without any file: angle tables,
// procedural textures, default lighting, built-in level, entity state.
void FuzzBootEngine();

// A copy of all of gEngine; the comparison skips the staging and scratch
// buffers (level staging, texture pack buffer): the rest is the live state
// that a rejected input must leave byte for byte as it was.
void FuzzSaveState(std::vector<uint8_t>& out);
bool FuzzLiveStateEquals(const std::vector<uint8_t>& saved);
// Puts the live state back (the bank too when bank is true).
void FuzzRestoreState(const std::vector<uint8_t>& saved, bool bank);

// Aborts with a message naming the broken check (libFuzzer keeps the input).
[[noreturn]] void FuzzFail(const char* what);
#define FUZZ_CHECK(cond)                         \
  do {                                           \
    if (!(cond)) FuzzFail(#cond);                \
  } while (0)

// Checks the live state is within its ranges: player inside the grid,
// counts within their tables, a terminated level path.
void FuzzCheckInvariants();
