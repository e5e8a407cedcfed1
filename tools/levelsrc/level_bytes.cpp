#include "tools/levelsrc/level_bytes.h"

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
  if (size == 0) return;  // data may be null for an empty list
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
