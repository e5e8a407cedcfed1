// A Tiled map into level source text: the tile layer gives the map (each
// tile's code from the tileset's per-tile property "code"), the objects of
// class start, entity, portal and light give those statements (their custom
// properties named as the text format's options), the map's properties the
// rest (version, ceiling, floor, scene, lighting, header, and the statement
// lines Tiled cannot hold: scene-script and lightmap).
#pragma once
#include <string>
#include <vector>

#include "tools/levelsrc/level_checks.h"
#include "tools/levelsrc/tiled/tiled_map.h"

struct TiledImport {
  std::string source;                  // the level source text
  std::vector<std::string> errors;     // "object 12 (entity), property health: ..."
  std::vector<std::string> warnings;   // the build's warnings, in the map's terms
};

// Converts and checks the map as murok-level build would. The source is
// complete only when errors is empty.
TiledImport ImportTiledMap(const TiledMap& map, const std::string& mapName);
