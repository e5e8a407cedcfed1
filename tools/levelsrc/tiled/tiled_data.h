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

// Limits of what a map file may hold before it is walked: Tiled nests a few
// groups at most, and a 32 by 32 level needs a few thousand elements. Deeper
// or larger files are refused with a reason instead of exhausting the stack.
constexpr int kMaxTiledNesting = 64;
constexpr long kMaxTiledElements = 1000000;
// The nesting and the number of values of JSON text (counted in the bytes,
// before it is parsed).
bool CheckJsonShape(const std::vector<uint8_t>& bytes, std::string& error);

// An external tileset must lie beside the map: a plain file name, neither an
// absolute path nor one with folders (which could reach "../" anywhere).
// path becomes the file beside mapPath; false with a reason otherwise.
bool TilesetBesideMap(const std::string& mapPath, const std::string& source, std::string& path, std::string& error);
