// The writers of a level file's bytes, shared by `murok-level build` and the
// editor's save so that both lay a level out the same way: the header and the
// records as the packed structs of world/level_records.h hold them (the file
// is little-endian like every machine the game runs on).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// A number as a 16-bit field of the file holds it: its low 16 bits.
constexpr uint16_t Low16(uint64_t value) { return static_cast<uint16_t>(value); }

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size);
void Put32(std::vector<uint8_t>& out, uint32_t value);  // low byte first

template <typename T>
void PutRecord(std::vector<uint8_t>& out, const T& record) {
  static_assert(std::is_trivially_copyable_v<T>, "a record is written as its bytes");
  PutBytes(out, &record, sizeof record);
}

template <typename T>
void PutRecords(std::vector<uint8_t>& out, const std::vector<T>& records) {
  static_assert(std::is_trivially_copyable_v<T>, "a record is written as its bytes");
  PutBytes(out, records.data(), sizeof(T) * records.size());
}
