// TMJ maps and TSJ tilesets (JSON), read with nlohmann-json.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

#include "tools/level/file_io.h"
#include "tools/levelsrc/tiled/tiled_data.h"
#include "tools/levelsrc/tiled/tiled_map.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The shape check runs on the raw bytes, so a document it turns down is never built in memory.
// Parsing is told not to throw and gives a discarded value on a syntax error. The root has to be
// an object because the callers look up keys in it.
bool ParseJson(const std::vector<uint8_t>& bytes, const std::string& path, json& doc, std::string& error) {
  if (std::string shape; !CheckJsonShape(bytes, shape)) {
    error = path + " " + shape;
    return false;
  }
  doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + ": not a readable JSON file";
    return false;
  }
  return true;
}

// Through the tools' safe read: a FIFO or a device named by a map never blocks.
bool ReadJsonBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::string readError;
  if (ReadInputFile(path, kMaxTextFileBytes, bytes, readError) == ReadOutcome::kRead) return true;
  error = "cannot read " + path + ": it " + readError;
  return false;
}

bool LoadJson(const std::string& path, json& doc, std::string& error) {
  std::vector<uint8_t> bytes;
  return ReadJsonBytes(path, bytes, error) && ParseJson(bytes, path, doc, error);
}

// Gives a JSON value the text it would have as a TMX attribute, so the importer need not know
// which format was read. Arrays, objects and null become their JSON text.
std::string Text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) {
    const double d = v.get<double>();
    // A whole number written as a float loses its fraction: 90.0 gives "90", where dump would give
    // "90.0". A value such as 1.5 keeps it.
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return v.dump();
}

// A missing list gives no properties, and entries that are not objects are passed over. A name or
// type of the wrong kind makes value() throw, which the public readers below catch.
TiledProperties ReadProperties(const json& owner) {
  TiledProperties out;
  auto it = owner.find("properties");
  if (it == owner.end() || !it->is_array()) return out;
  for (const json& p : *it) {
    if (!p.is_object()) continue;
    TiledProperty prop;
    prop.name = p.value("name", "");
    prop.type = p.value("type", "string");
    if (p.contains("value")) prop.value = Text(p["value"]);
    out.push_back(prop);
  }
  return out;
}

// Unlike value(), this does not throw: a missing key or one that holds no number gives 0, and a
// fraction is cut off.
int Int(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<int>() : 0;
}
double Number(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Leaves firstGid alone, since it belongs to the map's reference to the tileset. A later entry
// with the same id replaces the earlier one.
void ReadTilesetObject(const json& ts, TiledTileset& tileset) {
  tileset.name = ts.value("name", "");
  auto tiles = ts.find("tiles");
  if (tiles == ts.end() || !tiles->is_array()) return;
  for (const json& t : *tiles)
    if (t.is_object()) tileset.tiles[Int(t, "id")] = ReadProperties(t);
}

// Appends to the map's lists and calls itself for groups, so nested layers end up flat and in
// document order. Layers of other types are passed over.
bool ReadLayers(const json& layers, const std::string& dir, TiledMap& map, std::string& error) {
  (void)dir;
  if (!layers.is_array()) return true;
  for (const json& l : layers) {
    if (!l.is_object()) continue;
    const std::string type = l.value("type", "");
    if (type == "group") {
      if (auto it = l.find("layers"); it != l.end() && !ReadLayers(*it, dir, map, error)) return false;
    } else if (type == "tilelayer") {
      TiledTileLayer layer;
      layer.name = l.value("name", "");
      layer.width = Int(l, "width");
      layer.height = Int(l, "height");
      if (l.contains("chunks")) {
        error = "layer \"" + layer.name + "\" is in chunks (an infinite map); make the map finite, 32 by 32";
        return false;
      }
      // The fallback is a temporary, so the expression yields a value, a copy of the data if there
      // is any, which the reference keeps alive. With no data it is null, matches neither branch
      // below and leaves gids empty.
      const json& data = l.contains("data") ? l["data"] : json();
      if (data.is_string()) {
        if (!DecodeBase64Gids(data.get<std::string>(), l.value("compression", ""), layer.gids, error)) return false;
      } else if (data.is_array()) {
        // An entry that is no integer becomes 0, the id for no tile, instead of being skipped, so
        // that the tiles after it keep their cells.
        for (const json& g : data) layer.gids.push_back(g.is_number_unsigned() || g.is_number_integer() ? g.get<uint32_t>() : 0);
      }
      map.tileLayers.push_back(layer);
    } else if (type == "objectgroup") {
      auto objects = l.find("objects");
      if (objects == l.end() || !objects->is_array()) continue;
      for (const json& o : *objects) {
        if (!o.is_object()) continue;
        TiledObject obj;
        obj.id = Int(o, "id");
        // The class key wins whenever it is there, even if empty; type is read only in its
        // absence.
        obj.cls = o.contains("class") ? o.value("class", "") : o.value("type", "");
        obj.name = o.value("name", "");
        obj.x = Number(o, "x");
        obj.y = Number(o, "y");
        obj.width = Number(o, "width");
        obj.height = Number(o, "height");
        obj.point = o.value("point", false);
        obj.properties = ReadProperties(o);
        map.objects.push_back(obj);
      }
    }
  }
  return true;
}

}  // namespace

// The try covers the whole body, so a wrong kind of value deep in the tileset ends as false with a
// reason. The tileset may be partly filled by then.
bool ReadTsjFile(const std::string& path, TiledTileset& tileset, std::string& error) try {
  json doc;
  if (!LoadJson(path, doc, error)) return false;
  ReadTilesetObject(doc, tileset);
  return true;
} catch (const json::exception& e) {
  // A value of the wrong kind (a number where a name belongs).
  error = path + ": " + e.what();
  return false;
}

bool ReadTmj(const std::string& path, TiledMap& map, std::string& error) {
  std::vector<uint8_t> bytes;
  return ReadJsonBytes(path, bytes, error) && ParseTmj(bytes, path, map, error);
}

// Fills the map as it reads, so after false its contents are not to be used. Tilesets come before
// layers, and a tileset that cannot be read fails the whole map.
bool ParseTmj(const std::vector<uint8_t>& bytes, const std::string& path, TiledMap& map, std::string& error) try {
  json doc;
  if (!ParseJson(bytes, path, doc, error)) return false;
  if (doc.value("type", "") != "map") {
    error = "not a Tiled map (its \"type\" is not \"map\")";
    return false;
  }
  map.width = Int(doc, "width");
  map.height = Int(doc, "height");
  map.tileWidth = Int(doc, "tilewidth");
  map.tileHeight = Int(doc, "tileheight");
  map.infinite = doc.value("infinite", false);
  map.properties = ReadProperties(doc);
  const std::string dir = fs::path(path).parent_path().string();
  if (auto it = doc.find("tilesets"); it != doc.end() && it->is_array()) {
    for (const json& ts : *it) {
      if (!ts.is_object()) continue;
      TiledTileset tileset;
      // The first id is taken from the map even for an external tileset, as the same file can
      // start at different ids in different maps.
      tileset.firstGid = static_cast<uint32_t>(Int(ts, "firstgid"));
      if (ts.contains("source")) {
        std::string source;
        if (!TilesetBesideMap(path, ts.value("source", ""), source, error) ||
            !ReadTilesetFile(source, tileset, error))
          return false;
      } else {
        ReadTilesetObject(ts, tileset);
      }
      map.tilesets.push_back(tileset);
    }
  }
  // A map without layers reads successfully with empty lists; the importer is what then reports
  // that it has no tile layer.
  if (auto it = doc.find("layers"); it != doc.end()) return ReadLayers(*it, dir, map, error);
  return true;
} catch (const json::exception& e) {
  error = std::string("not a readable Tiled map: ") + e.what();
  return false;
}
