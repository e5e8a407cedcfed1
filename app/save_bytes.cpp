// Little-endian fields and the checksums of saved games.
#include "app/save_bytes.h"

namespace {

// Packs integers into bytes, lowest byte first, and takes them back in the same order, with two
// checksums over byte runs. Writer and reader each keep a position and a sticky error flag, so a
// caller can handle many fields and test the flag once.
struct CrcTable {
  uint32_t entries[256];
};

// Each entry is the CRC step for one byte value, worked out bit by bit: 128 shifts down to 1 in
// seven rounds, and the eighth gives 0xEDB88320.
constexpr CrcTable MakeCrcTable() {
  CrcTable t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t.entries[n] = c;
  }
  return t;
}
constexpr CrcTable kCrcTable = MakeCrcTable();

}  // namespace

void SaveWriter::U8(uint32_t v) {
  if (size + 1 > capacity) {
    overflow = 1;
    return;
  }
  bytes[size++] = static_cast<uint8_t>(v);
}

void SaveWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(v >> (8 * i));
}

void SaveWriter::U64(uint64_t v) {
  U32(static_cast<uint32_t>(v));
  U32(static_cast<uint32_t>(v >> 32));
}

void SaveWriter::Raw(const void* data, uint32_t count) {
  const auto* b = static_cast<const uint8_t*>(data);
  for (uint32_t i = 0; i < count; ++i) U8(b[i]);
}

void SaveWriter::PatchU32(uint32_t offset, uint32_t v) {
  if (offset + 4 > size) return;
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t SaveReader::U8() {
  if (at + 1 > size) {
    shortfall = 1;
    return 0;
  }
  return bytes[at++];
}

uint32_t SaveReader::U32() {
  if (Left() < 4) {
    shortfall = 1;
    at = size;
    return 0;
  }
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  at += 4;
  return v;
}

uint64_t SaveReader::U64() {
  // The low half is read in its own statement because the order of two calls within one expression
  // is not fixed.
  const uint64_t low = U32();
  return low | (static_cast<uint64_t>(U32()) << 32);
}

void SaveReader::Raw(void* out, uint32_t count) {
  auto* b = static_cast<uint8_t*>(out);
  for (uint32_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>(U8());
}

uint32_t SaveCrc32(const uint8_t* bytes, uint32_t count) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < count; ++i) c = kCrcTable.entries[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint64_t Fnv1a64(uint64_t hash, const void* bytes, uint32_t count) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (uint32_t i = 0; i < count; ++i) {
    // Continuing from a returned hash equals hashing the joined bytes in one run.
    hash ^= b[i];
    hash *= 0x100000001B3ull;
  }
  return hash;
}
