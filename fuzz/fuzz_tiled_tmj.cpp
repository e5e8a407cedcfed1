// Tiled maps in JSON (TMJ): any bytes are read into a map or refused with a
// reason, within the nesting and element limits, without touching a file
// outside the map's folder (the folder here does not exist).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/levelsrc/tiled/tiled_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  TiledMap map;
  std::string error;
  if (!ParseTmj(bytes, "/nonexistent-murok-fuzz/map.tmj", map, error)) FUZZ_CHECK(!error.empty());
  return 0;
}
