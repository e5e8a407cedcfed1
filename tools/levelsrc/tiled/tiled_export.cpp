/*
 * Writes a level file as Tiled XML by way of the source text that DumpLevelFile produces. The
 * export reads that text line by line, sorts the statements into map properties, map rows and
 * objects, and builds the XML only after the last line, when all of them are known. Tile ids,
 * object shapes and option types are chosen so that the importer can turn them back into the same
 * statements. The tileset picture is drawn separately from the engine's global textures, which
 * must be set up before.
 */
#include "tools/levelsrc/tiled/tiled_export.h"

#include <pugixml.hpp>

#include <sstream>

#include "app/engine_state.h"
#include "tools/levelsrc/level_source.h"
#include "world/map_grid.h"

namespace {

// One statement's object, held until the XML is built. With point false it is a rectangle, and
// only then are width and height written.
struct Object {
  std::string cls, name;
  long x = 0, y = 0, width = 0, height = 0;
  bool point = true;
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> properties;  // name, (type, value)
  void Property(const std::string& n, const std::string& type, const std::string& value) {
    properties.push_back({n, {type, value}});
  }
};

// At most nine characters, so that the number fits a 32-bit int: 999999999 passes, a ten-digit
// value stays a string.
bool IsDecimal(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] >= '0' && s[i] <= '9') && !(i == 0 && s[i] == '-' && s.size() > 1)) return false;
  return true;
}

// key=value and bare words after the positional words, as properties.
void AddOptions(Object& o, const std::vector<SourceWord>& words, size_t from) {
  // The importer's Options reverses this: a bare word becomes a true bool and comes back bare,
  // health=50 becomes an int and comes back as health=50.
  for (size_t i = from; i < words.size(); ++i) {
    const std::string& t = words[i].text;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) {
      o.Property(t, "bool", "true");
      continue;
    }
    const std::string key = t.substr(0, eq), value = t.substr(eq + 1);
    // Tiled colours carry their alpha in front, so #ff8040 is stored as #ffff8040.
    if (key == "colour" && value.size() == 7 && value[0] == '#') o.Property(key, "color", "#ff" + value.substr(1));
    else o.Property(key, IsDecimal(value) ? "int" : "string", value);
  }
}

void AppendProperties(pugi::xml_node owner,
                      const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& props) {
  if (props.empty()) return;
  pugi::xml_node list = owner.append_child("properties");
  for (const auto& [name, tv] : props) {
    pugi::xml_node p = list.append_child("property");
    p.append_attribute("name") = name.c_str();
    if (tv.first != "string") p.append_attribute("type") = tv.first.c_str();
    if (tv.second.find('\n') != std::string::npos) p.text() = tv.second.c_str();  // Tiled's multi-line form
    else p.append_attribute("value") = tv.second.c_str();
  }
}

// Shared by the embedded and the stand-alone tileset; firstgid is left to the caller, as it
// belongs to a map and not to a TSX file. Each tile's local id equals its code, but the importer
// goes by the code property.
void AppendTileset(pugi::xml_node ts, const std::string& tileImage) {
  ts.append_attribute("name") = "murok";
  ts.append_attribute("tilewidth") = kTiledTileSize;
  ts.append_attribute("tileheight") = kTiledTileSize;
  ts.append_attribute("tilecount") = 16;
  ts.append_attribute("columns") = 16;
  pugi::xml_node image = ts.append_child("image");
  image.append_attribute("source") = tileImage.c_str();
  image.append_attribute("trans") = "ff00ff";
  image.append_attribute("width") = 16 * kTiledTileSize;
  image.append_attribute("height") = kTiledTileSize;
  for (int code = 0; code < 16; ++code) {
    pugi::xml_node tile = ts.append_child("tile");
    tile.append_attribute("id") = code;
    AppendProperties(tile, {{"code", {"int", std::to_string(code)}}});
  }
}

// The XML declaration and the root element of a Tiled file of format 1.8.
pugi::xml_node AppendTiledRoot(pugi::xml_document& doc, const char* element) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child(element);
  root.append_attribute("version") = "1.8";
  return root;
}

std::string XmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

Image TilesetImage(uint32_t floorColour) {
  Image image(16 * kTiledTileSize, kTiledTileSize, floorColour & 0xFFFFFF);
  // The textures are 128 texels wide, so 64-pixel tiles take every second texel of every second
  // row. The loop starts at 1 because code 0 keeps the floor colour that fills the image.
  const int step = 128 / kTiledTileSize;
  for (int code = 1; code < 16; ++code) {
    // Cells show the texture of their code, but for two that the game draws
    // otherwise: an open door is not drawn at all (the slot may hold a
    // sprite), and portal cells have a texture of their own.
    const uint32_t* texels = gEngine.textures.slots[code == kTileOpenDoor ? kTileClosedDoor : code];
    if (code == kTilePortal) texels = gEngine.portalTexture.texels;
    for (int y = 0; y < kTiledTileSize; ++y)
      for (int x = 0; x < kTiledTileSize; ++x) {
        uint32_t c = texels[(y * step) * 128 + x * step] & 0xFFFFFF;
        // The open door as the frame of the closed one, the floor within.
        const bool inside = x >= 8 && x < kTiledTileSize - 8 && y >= 8;
        // Inside is x 8 to 55 and y 8 to 63, which leaves a frame 8 pixels wide at the left, right
        // and top, and none at the bottom.
        if (code == kTileOpenDoor && inside) c = floorColour & 0xFFFFFF;
        image.At(code * kTiledTileSize + x, y) = c;
      }
  }
  return image;
}

std::string TilesetTsx(const std::string& tileImage) {
  pugi::xml_document doc;
  pugi::xml_node ts = AppendTiledRoot(doc, "tileset");
  AppendTileset(ts, tileImage);
  return XmlText(doc);
}

bool ExportTiledMap(const std::vector<uint8_t>& bytes, const std::string& tileImage, const std::string& tilesetFile,
                    std::string& tmx, std::string& error) {
  std::string dump;
  if (!DumpLevelFile(bytes, dump, error)) return false;

  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> mapProps;
  std::string sceneScript, lightmap, rows;
  std::vector<Object> objects;
  std::istringstream lines(dump);
  std::string line;
  int mapRows = 0;
  while (std::getline(lines, line)) {
    // Map rows are tile characters and not words, so they are taken before the line is split.
    if (mapRows > 0) {
      rows += line + "\n";
      --mapRows;
      continue;
    }
    std::vector<SourceWord> w;
    LevelSourceError e;
    if (!SplitSourceLine(line, w, e) || w.empty()) continue;
    const std::string& head = w[0].text;
    const std::string rest = w.size() > 1 ? line.substr(static_cast<size_t>(w[1].column) - 1) : std::string();
    // The branches take words by position, so a change to the word order that DumpLevelFile writes
    // must be followed here.
    if (head == "version") {
      mapProps.push_back({"version", {"int", w[1].text}});
    } else if (head == "ceiling" || head == "floor") {
      const std::string& c = w[1].text;
      if (c.size() == 7 && c[0] == '#') mapProps.push_back({head, {"color", "#ff" + c.substr(1)}});
      else mapProps.push_back({head, {"string", c}});
    } else if (head == "header" || head == "scene" || head == "lighting") {
      mapProps.push_back({head, {"string", rest}});
    } else if (head == "map") {
      mapRows = 32;
    } else if (head == "text" || head == "event") {
      sceneScript += line + "\n";
    } else if (head == "lightmap") {
      lightmap += line + "\n";
    } else if (head == "start") {
      Object o;
      o.cls = o.name = "start";
      // The centre of the cell: cell 5 gives 352, and the importer's floor of 352 / 64 is 5 again.
      o.x = std::stol(w[1].text) * kTiledTileSize + kTiledTileSize / 2;
      o.y = std::stol(w[2].text) * kTiledTileSize + kTiledTileSize / 2;
      if (w.size() > 3) o.Property("angle", "int", w[3].text);
      // Put in front, so that the start gets object id 1 wherever its statement stands.
      objects.insert(objects.begin(), o);
    } else if (head == "entity" || head == "light") {
      Object o;
      o.cls = head;
      o.name = w[1].text;
      o.Property(head == "entity" ? "kind" : "type", "string", w[1].text);
      // World units are 64 a cell, so with 64-pixel tiles 352 stays 352. Dividing first would lose
      // the part of a cell in integer arithmetic.
      o.x = std::stol(w[2].text) * kTiledTileSize / 64;
      o.y = std::stol(w[3].text) * kTiledTileSize / 64;
      AddOptions(o, w, 4);
      objects.push_back(o);
    } else if (head == "portal") {
      Object o;
      o.cls = "portal";
      o.name = w[3].text;
      // A rectangle over the whole cell, which the importer finds again from the centre: cell 3
      // starts at 192, and 224 / 64 = 3.5 is floored to 3.
      o.point = false;
      o.x = std::stol(w[1].text) * kTiledTileSize;
      o.y = std::stol(w[2].text) * kTiledTileSize;
      o.width = o.height = kTiledTileSize;
      o.Property("target", "string", w[3].text);
      // Word 4 is the keyword between target and destination, which the importer writes itself.
      o.Property("to", "string", w[5].text + " " + w[6].text);
      AddOptions(o, w, 7);
      objects.push_back(o);
    }
  }
  // The last newline goes, as the importer would read one more, empty line after it.
  if (!sceneScript.empty()) sceneScript.pop_back();
  if (!lightmap.empty()) lightmap.pop_back();
  if (!sceneScript.empty()) mapProps.push_back({"scene-script", {"string", sceneScript}});
  if (!lightmap.empty()) mapProps.push_back({"lightmap", {"string", lightmap}});

  pugi::xml_document doc;
  pugi::xml_node m = AppendTiledRoot(doc, "map");
  m.append_attribute("orientation") = "orthogonal";
  m.append_attribute("renderorder") = "right-down";
  m.append_attribute("width") = 32;
  m.append_attribute("height") = 32;
  m.append_attribute("tilewidth") = kTiledTileSize;
  m.append_attribute("tileheight") = kTiledTileSize;
  m.append_attribute("infinite") = 0;
  m.append_attribute("nextlayerid") = 3;
  m.append_attribute("nextobjectid") = static_cast<int>(objects.size()) + 1;
  AppendProperties(m, mapProps);
  pugi::xml_node ts = m.append_child("tileset");
  // The ids start at 1 because 0 means no tile; the code + 1 written in the layer depends on this.
  ts.append_attribute("firstgid") = 1;
  if (tilesetFile.empty()) AppendTileset(ts, tileImage);
  else ts.append_attribute("source") = tilesetFile.c_str();

  // Tile ids: code + 1; an empty cell has no tile.
  std::string csv = "\n";
  for (int y = 0, i = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x, ++i) {
      // A row takes 33 characters with its newline, so cell (2, 1) is at 35. The character's place
      // in kTileLegend is the code: place 5 is written as id 6, which is local tile 5.
      const char c = rows[static_cast<size_t>(y) * 33 + x];
      const int code = static_cast<int>(std::string(kTileLegend).find(c));
      csv += std::to_string(code == 0 ? 0 : code + 1);
      // Rows end in a comma too; only the last of the 1024 ids goes without one.
      if (i < 1023) csv += ",";
    }
    csv += "\n";
  }
  pugi::xml_node layer = m.append_child("layer");
  layer.append_attribute("id") = 1;
  layer.append_attribute("name") = "map";
  layer.append_attribute("width") = 32;
  layer.append_attribute("height") = 32;
  pugi::xml_node data = layer.append_child("data");
  data.append_attribute("encoding") = "csv";
  data.text() = csv.c_str();

  pugi::xml_node group = m.append_child("objectgroup");
  group.append_attribute("id") = 2;
  group.append_attribute("name") = "objects";
  int id = 1;
  for (const Object& o : objects) {
    pugi::xml_node node = group.append_child("object");
    node.append_attribute("id") = id++;
    node.append_attribute("name") = o.name.c_str();
    node.append_attribute("type") = o.cls.c_str();  // "class" from Tiled 1.9 on; 1.8 reads "type"
    node.append_attribute("x") = o.x;
    node.append_attribute("y") = o.y;
    if (!o.point) {
      node.append_attribute("width") = o.width;
      node.append_attribute("height") = o.height;
    }
    AppendProperties(node, o.properties);
    if (o.point) node.append_child("point");
  }
  tmx = XmlText(doc);
  return true;
}
