/*
 * Decodes the tile ids of layer data, written as comma-separated numbers or base64, and picks the
 * reader for a map or tileset by its file extension in any letter case. It also holds the checks
 * on JSON size and tileset names. Failures return false with a reason in error. Both decoders
 * append to gids without clearing it, and leave the number of ids to the caller.
 */
#include "tools/levelsrc/tiled/tiled_data.h"

#include <cctype>
#include <filesystem>

#include "tools/levelsrc/level_folder.h"

bool ParseCsvGids(const std::string& text, std::vector<uint32_t>& gids, std::string& error) {
  uint64_t value = 0;
  bool inNumber = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint64_t>(c - '0');
      // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
      // the 64-bit sum cannot wrap.
      if (value > 0xFFFFFFFFu) {
        error = "a tile id in the layer data is too large";
        return false;
      }
      inNumber = true;
    } else if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      if (inNumber) gids.push_back(static_cast<uint32_t>(value));
      // "1,,2" and a leading comma fail here, while a comma at the very end passes.
      if (c == ',' && !inNumber) {
        error = "the layer data has an empty entry";
        return false;
      }
      value = 0;
      inNumber = false;
    } else {
      error = std::string("the layer data holds '") + c + "', not a tile id";
      return false;
    }
  }
  // The last number may have no separator after it.
  if (inNumber) gids.push_back(static_cast<uint32_t>(value));
  return true;
}

bool DecodeBase64Gids(const std::string& text, const std::string& compression, std::vector<uint32_t>& gids,
                      std::string& error) {
  if (!compression.empty()) {
    error = "the layer data is compressed (" + compression +
            "); save the map with the tile layer format CSV or Base64 (uncompressed)";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
    else {
      error = "the layer data is not base64";
      return false;
    }
    // Four digits of 6 bits make three bytes. "AQAA" has the values 0, 16, 0, 0, so bits is 65536
    // and the bytes are 1, 0, 0.
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      bytes.push_back(static_cast<uint8_t>(bits >> 16));
      bytes.push_back(static_cast<uint8_t>(bits >> 8));
      bytes.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // Padding was skipped above, so the digits left over decide: three hold 18 bits, of which the
  // low 2 are dropped for two bytes; two hold 12 bits, of which 4 are dropped for one byte.
  if (count == 3) {
    bytes.push_back(static_cast<uint8_t>(bits >> 10));
    bytes.push_back(static_cast<uint8_t>(bits >> 2));
  } else if (count == 2) {
    bytes.push_back(static_cast<uint8_t>(bits >> 4));
  }
  if (bytes.size() % 4 != 0) {
    error = "the layer data is not a whole number of tile ids";
    return false;
  }
  for (size_t i = 0; i < bytes.size(); i += 4)
    gids.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<uint32_t>(bytes[i + 3]) << 24));
  return true;
}

// Only counts and does not validate. Brackets and commas inside strings are skipped, and an
// escaped quote does not end a string. "[1,2]" counts as 2: the bracket and the comma.
bool CheckJsonShape(const std::vector<uint8_t>& bytes, std::string& error) {
  int depth = 0;
  long values = 0;
  bool inString = false, escaped = false;
  for (const uint8_t c : bytes) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxTiledNesting) {
        error = "nests deeper than " + std::to_string(kMaxTiledNesting) + " levels";
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
    if ((c == ',' || c == '[' || c == '{') && ++values > kMaxTiledElements) {
      error = "holds more than " + std::to_string(kMaxTiledElements) + " values";
      return false;
    }
  }
  return true;
}

bool TilesetBesideMap(const std::string& mapPath, const std::string& source, std::string& path, std::string& error) {
  // The colon is refused as well, since it can introduce a Windows drive.
  if (source.empty() || source == "." || source == ".." || source.find_first_of("/\\:") != std::string::npos) {
    error = "tileset \"" + source + "\": a tileset file must lie beside the map (a file name without folders)";
    return false;
  }
  path = (std::filesystem::path(mapPath).parent_path() / source).string();
  return true;
}

bool ReadTilesetFile(const std::string& path, TiledTileset& tileset, std::string& error) {
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  if (ext == ".tsj" || ext == ".json") return ReadTsjFile(path, tileset, error);
  // Any other extension is read as TSX, whereas ReadTiledMap refuses names it does not know.
  return ReadTsxFile(path, tileset, error);
}

// Returns the first match, or null. The pointer refers into properties and lasts no longer than
// that element.
const TiledProperty* FindProperty(const TiledProperties& properties, const std::string& name) {
  for (const TiledProperty& p : properties)
    if (p.name == name) return &p;
  return nullptr;
}

bool ReadTiledMap(const std::string& path, TiledMap& map, std::string& error) {
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  if (ext == ".tmj" || ext == ".json") return ReadTmj(path, map, error);
  if (ext == ".tmx") return ReadTmx(path, map, error);
  error = "not a Tiled map: the name must end in .tmx or .tmj";
  return false;
}
