// The bytes of a saved game: little-endian fields written into and read from
// a fixed buffer, never past its end, and the checksums of the format.
#pragma once
#include <cstdint>

// Appends little-endian fields to bytes[0, capacity); a field that does not
// fit sets overflow and is dropped.
struct SaveWriter {
  uint8_t* bytes;
  uint32_t capacity;
  uint32_t size = 0;
  int overflow = 0;

  void U8(uint32_t v);
  void U32(uint32_t v);
  void U64(uint64_t v);
  void Raw(const void* data, uint32_t count);
  // Writes v over the 4 bytes at offset (a size known only afterwards).
  void PatchU32(uint32_t offset, uint32_t v);
};

// Takes little-endian fields from bytes[0, size); a field past the end sets
// shortfall and reads as zero.
struct SaveReader {
  const uint8_t* bytes;
  uint32_t size;
  uint32_t at = 0;
  int shortfall = 0;

  uint32_t U8();
  uint32_t U32();
  uint64_t U64();
  void Raw(void* out, uint32_t count);
  uint32_t Left() const { return size - at; }
};

// CRC-32 (the polynomial of zip and PNG, reflected, 0xEDB88320).
uint32_t SaveCrc32(const uint8_t* bytes, uint32_t count);

// FNV-1a 64-bit, continued from hash (start with kFnvOffsetBasis).
constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
uint64_t Fnv1a64(uint64_t hash, const void* bytes, uint32_t count);
