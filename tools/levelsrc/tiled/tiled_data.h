// Pieces shared by the TMX and TMJ readers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelsrc/tiled/tiled_map.h"

// Tile ids written as comma-separated numbers.
bool ParseCsvGids(const std::string& text, std::vector<uint32_t>& gids, std::string& error);
// Tile ids as base64 of little-endian 32-bit numbers; compression must be
// empty (Tiled's "Base64 (uncompressed)").
bool DecodeBase64Gids(const std::string& text, const std::string& compression, std::vector<uint32_t>& gids,
                      std::string& error);
// An external tileset: .tsx (XML) or .tsj/.json (JSON).
bool ReadTilesetFile(const std::string& path, TiledTileset& tileset, std::string& error);
bool ReadTsxFile(const std::string& path, TiledTileset& tileset, std::string& error);
bool ReadTsjFile(const std::string& path, TiledTileset& tileset, std::string& error);
