// A level as a Tiled map (TMX), so that existing levels open in Tiled: the
// map as a tile layer over a tileset whose tiles carry their code, the
// start, entities, portals and lights as objects whose properties are the
// text format's options, and the rest in map properties. Importing the
// result gives the same level file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelsrc/bmp_image.h"

constexpr int kTiledTileSize = 64;  // pixels a cell, so that pixels are world units

// The TMX text of a level file's bytes. The tileset is embedded, naming
// tileImage (a path relative to the map) as its picture, or, when
// tilesetFile is given, referred to as that external TSX file. False with a
// reason when the bytes are no level file.
bool ExportTiledMap(const std::vector<uint8_t>& bytes, const std::string& tileImage, const std::string& tilesetFile,
                    std::string& tmx, std::string& error);

// The tileset's picture: tile codes 0 to 15 side by side, 64 pixels each,
// drawn from the engine's textures as they are set up now (code 0, the
// floor, in the level's floor colour).
Image TilesetImage(uint32_t floorColour);

// A stand-alone tileset (TSX) of the same tiles, for authors who start a map
// of their own.
std::string TilesetTsx(const std::string& tileImage);
