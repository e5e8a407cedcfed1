// Maps of the Tiled map editor, as far as a level needs them: the tile
// layers with their tile ids, the object layers' objects with their class
// and custom properties, the map's properties and the tilesets' per-tile
// properties. Read from TMX (XML) and TMJ (JSON) files, with external
// tilesets (.tsx, .tsj) beside them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TiledProperty {
  std::string name;
  std::string type = "string";  // string, int, float, bool, color, file, object, class
  std::string value;            // as written: "true", "#ff8040ff", "12"
};
using TiledProperties = std::vector<TiledProperty>;

struct TiledObject {
  int id = 0;
  std::string cls;  // the object's class (called type before Tiled 1.9)
  std::string name;
  double x = 0, y = 0, width = 0, height = 0;  // pixels
  bool point = false;
  TiledProperties properties;
};

struct TiledTileLayer {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> gids;  // row-major, flip bits included
};

struct TiledTileset {
  uint32_t firstGid = 1;
  std::string name;
  std::map<int, TiledProperties> tiles;  // by local tile id
};

struct TiledMap {
  int width = 0, height = 0;
  int tileWidth = 0, tileHeight = 0;
  bool infinite = false;
  TiledProperties properties;
  std::vector<TiledTileLayer> tileLayers;
  std::vector<TiledObject> objects;  // of every object layer, in document order
  std::vector<TiledTileset> tilesets;
};

// Reads a .tmx or .tmj file (by its extension). False with a reason.
bool ReadTiledMap(const std::string& path, TiledMap& map, std::string& error);
bool ReadTmx(const std::string& path, TiledMap& map, std::string& error);
bool ReadTmj(const std::string& path, TiledMap& map, std::string& error);
// The same from the bytes of a file at path (whose folder holds its tilesets).
bool ParseTmx(const std::vector<uint8_t>& bytes, const std::string& path, TiledMap& map, std::string& error);
bool ParseTmj(const std::vector<uint8_t>& bytes, const std::string& path, TiledMap& map, std::string& error);

// Tile ids in layers carry flip and rotation flags in their top bits.
constexpr uint32_t kTiledGidMask = 0x0FFFFFFF;

// A property by name, or null.
const TiledProperty* FindProperty(const TiledProperties& properties, const std::string& name);
