// TMX maps and TSX tilesets (XML), read with pugixml.
#include <pugixml.hpp>

#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/level/file_io.h"
#include "tools/levelsrc/tiled/tiled_map.h"
#include "tools/levelsrc/tiled/tiled_data.h"

namespace fs = std::filesystem;

namespace {

// Lookups in pugixml give empty nodes and attributes instead of failing, so an element without
// properties yields an empty list and a missing name an empty string.
TiledProperties ReadProperties(const pugi::xml_node& owner) {
  TiledProperties out;
  for (pugi::xml_node p : owner.child("properties").children("property")) {
    TiledProperty prop;
    prop.name = p.attribute("name").as_string();
    prop.type = p.attribute("type") ? p.attribute("type").as_string() : "string";
    // Multi-line strings are written as the element's text.
    prop.value = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
    out.push_back(prop);
  }
  return out;
}

// Reads an embedded tileset and the root of a TSX file alike, and leaves firstGid to the caller.
// Tiles not listed in the XML get no entry, and a repeated id keeps the last one's properties.
bool ReadTsxNode(const pugi::xml_node& ts, TiledTileset& tileset) {
  tileset.name = ts.attribute("name").as_string();
  for (pugi::xml_node tile : ts.children("tile")) tileset.tiles[tile.attribute("id").as_int()] = ReadProperties(tile);
  return true;
}

// Appends the ids in file order without comparing their number with the layer's size; the importer
// does that. A layer with no data element passes with no ids.
bool ReadLayerData(const pugi::xml_node& layer, TiledTileLayer& out, std::string& error) {
  const pugi::xml_node data = layer.child("data");
  const std::string encoding = data.attribute("encoding").as_string();
  const std::string compression = data.attribute("compression").as_string();
  // Tested before the encoding, because the tiles of a chunked layer sit inside the chunk elements
  // and not in the data element's own text.
  if (data.child("chunk")) {
    error = "layer \"" + out.name + "\" is in chunks (an infinite map); make the map finite, 32 by 32";
    return false;
  }
  if (encoding == "csv") return ParseCsvGids(data.text().as_string(), out.gids, error);
  if (encoding == "base64") return DecodeBase64Gids(data.text().as_string(), compression, out.gids, error);
  if (!encoding.empty()) {
    error = "layer \"" + out.name + "\" has the unknown encoding " + encoding;
    return false;
  }
  // Without an encoding each cell is a tile element. One without a gid reads as 0, the id for no
  // tile, and still takes its place in the row.
  for (pugi::xml_node t : data.children("tile")) out.gids.push_back(t.attribute("gid").as_uint());
  return true;
}

// pugixml's load_file would open a FIFO or a device named by a map and block:
// the bytes come through the tools' safe read instead.
pugi::xml_parse_result LoadXml(const std::string& path, pugi::xml_document& doc, std::string& readError) {
  std::vector<uint8_t> bytes;
  if (ReadInputFile(path, kMaxTextFileBytes, bytes, readError) != ReadOutcome::kRead) {
    pugi::xml_parse_result failed;
    // This status stands for any failed read; the true reason is in readError, which the caller
    // shows in preference to the status text.
    failed.status = pugi::status_file_not_found;
    return failed;
  }
  // load_buffer makes its own copy, so the document stays valid once bytes is gone.
  return doc.load_buffer(bytes.data(), bytes.size());
}

// Walks the tree without recursion: the depth and the number of elements.
bool CheckXmlShape(const pugi::xml_document& doc, std::string& error) {
  // Depth counts the steps down from the top level. For a map holding one layer it goes from 0 to
  // 1, back to 0, then to -1 on reaching the document, which ends the walk.
  int depth = 0;
  long elements = 0;
  pugi::xml_node node = doc.first_child();
  while (node) {
    // Text and other nodes do not count as elements, though they do count as a level below.
    // Exactly kMaxTiledElements elements still pass.
    if (node.type() == pugi::node_element && ++elements > kMaxTiledElements) {
      error = "holds more than " + std::to_string(kMaxTiledElements) + " elements";
      return false;
    }
    if (node.first_child()) {
      if (++depth > kMaxTiledNesting) {
        error = "nests deeper than " + std::to_string(kMaxTiledNesting) + " levels";
        return false;
      }
      node = node.first_child();
      continue;
    }
    // At a leaf the walk climbs until a node has a next sibling, giving back one level of depth a
    // step. Reaching the document means that all nodes have been visited.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == doc) return true;
    }
    if (node) node = node.next_sibling();
  }
  // Reached when the document has no nodes; the callers then find their root element missing.
  return true;
}

}  // namespace

bool ReadTsxFile(const std::string& path, TiledTileset& tileset, std::string& error) {
  pugi::xml_document doc;
  std::string readError;
  const pugi::xml_parse_result r = LoadXml(path, doc, readError);
  if (!r) {
    // An empty readError means the bytes were read and the XML itself is at fault. Messages here
    // name the tileset's path, since the fault is not in the map file.
    error = path + ": " + (readError.empty() ? r.description() : readError);
    return false;
  }
  if (std::string shape; !CheckXmlShape(doc, shape)) {
    error = path + " " + shape;
    return false;
  }
  const pugi::xml_node ts = doc.child("tileset");
  if (!ts) {
    error = path + ": not a Tiled tileset";
    return false;
  }
  return ReadTsxNode(ts, tileset);
}

bool ReadTmx(const std::string& path, TiledMap& map, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (ReadInputFile(path, kMaxTextFileBytes, bytes, readError) != ReadOutcome::kRead) {
    error = "cannot read the map: it " + readError;
    return false;
  }
  return ParseTmx(bytes, path, map, error);
}

// Fills the map step by step, so after false it may hold only a part. External tilesets are read
// on the way, which is why the path is needed besides the bytes.
bool ParseTmx(const std::vector<uint8_t>& bytes, const std::string& path, TiledMap& map, std::string& error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
  if (!r) {
    error = std::string("not a readable TMX file: ") + r.description() + " at byte " + std::to_string(r.offset);
    return false;
  }
  // Comes before the document is read any further, so that the XPath search below works on a tree
  // of limited depth and size.
  if (std::string shape; !CheckXmlShape(doc, shape)) {
    error = "the map " + shape;
    return false;
  }
  const pugi::xml_node m = doc.child("map");
  if (!m) {
    error = "not a Tiled map (no <map> element)";
    return false;
  }
  map.width = m.attribute("width").as_int();
  map.height = m.attribute("height").as_int();
  map.tileWidth = m.attribute("tilewidth").as_int();
  map.tileHeight = m.attribute("tileheight").as_int();
  // TMX writes this as 0 or 1, and a missing attribute reads as 0, a finite map.
  map.infinite = m.attribute("infinite").as_int() != 0;
  map.properties = ReadProperties(m);
  for (pugi::xml_node ts : m.children("tileset")) {
    TiledTileset tileset;
    // Taken from the map's element in both cases below, as a TSX file does not hold it.
    tileset.firstGid = ts.attribute("firstgid").as_uint();
    if (ts.attribute("source")) {
      std::string source;
      if (!TilesetBesideMap(path, ts.attribute("source").as_string(), source, error) ||
          !ReadTilesetFile(source, tileset, error))
        return false;
    } else {
      ReadTsxNode(ts, tileset);
    }
    map.tilesets.push_back(tileset);
  }
  // Layers, also inside groups, in document order.
  for (const pugi::xpath_node& xn : m.select_nodes(".//layer | .//objectgroup")) {
    const pugi::xml_node node = xn.node();
    // The query selects two element names, so whatever is not a layer is an objectgroup.
    if (!std::strcmp(node.name(), "layer")) {
      TiledTileLayer layer;
      layer.name = node.attribute("name").as_string();
      layer.width = node.attribute("width").as_int();
      layer.height = node.attribute("height").as_int();
      // One layer that cannot be decoded fails the whole map, since a skipped one would leave the
      // importer a wrong count of layers.
      if (!ReadLayerData(node, layer, error)) return false;
      map.tileLayers.push_back(layer);
      continue;
    }
    for (pugi::xml_node o : node.children("object")) {
      TiledObject obj;
      obj.id = o.attribute("id").as_int();
      // An attribute named class wins even when empty, as in the JSON reader, so both formats give
      // an object the same class.
      obj.cls = o.attribute("class") ? o.attribute("class").as_string() : o.attribute("type").as_string();
      obj.name = o.attribute("name").as_string();
      obj.x = o.attribute("x").as_double();
      obj.y = o.attribute("y").as_double();
      obj.width = o.attribute("width").as_double();
      obj.height = o.attribute("height").as_double();
      // A point is marked by an empty child element and not by an attribute; the node converts to
      // true if it exists.
      obj.point = static_cast<bool>(o.child("point"));
      obj.properties = ReadProperties(o);
      map.objects.push_back(obj);
    }
  }
  return true;
}
