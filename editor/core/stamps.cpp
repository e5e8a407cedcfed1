/*
 * Cuts rectangular pieces out of a level, turns and mirrors them, puts them into levels and keeps
 * them as text files. Positions in a stamp count from its own top left cell, 64 units to a cell:
 * StampFromSelection subtracts the corner and PasteStamp adds the new one. The text form borrows
 * the level source, so StampText trims a whole level's source down and ParseStamp pads a stamp up
 * to a whole level before cutting it out again. PlaceStamp asks StampMisfit before it changes the
 * document, since PasteStamp itself checks nothing.
 */
#include "editor/core/stamps.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/core/level_files.h"
#include "tools/levelsrc/level_source.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

namespace editor {
namespace fs = std::filesystem;
namespace {

constexpr char kStampWord[] = "stamp";
constexpr size_t kLargestStampText = 64 * 1024;  // a full grid with every object fits in a few KB

bool Inside(const CellRect& r, int cx, int cy) { return r.Contains(cx, cy); }

// A carriage return at the end is dropped, because ParseStamp compares the length of map rows
// exactly.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// LoadStampFolder puts the file's path in front of this, giving file:line:column. Errors that
// belong to no single line use 0:0.
std::string Place(int line, int column, const std::string& message) {
  return std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// A stamp's world position after a turn or a mirror stays inside its cells.
int32_t Mirror(int32_t v, int32_t span) { return std::min(span - v, span - 1); }

// Shared by the turn and both mirrors: clip moves the tiles and map moves one position in place,
// given the old width and height in world units. Both must describe the same change, or objects
// drift off their tiles. Mirror keeps positions inside: in a span of 64, 0 would go to 64, the
// next cell, and becomes 63.
template <typename Map>
Stamp Transformed(const Stamp& s, TileClip (*clip)(const TileClip&), Map map) {
  Stamp out = s;
  out.tiles = clip(s.tiles);
  const int w = s.tiles.width, h = s.tiles.height;
  for (EntityRecord& e : out.entities) map(e.x, e.y, w * 64, h * 64);
  for (LightRecord& l : out.lights) {
    // A light's coordinates are unsigned while map takes signed ones, so they go through copies.
    int32_t x = static_cast<int32_t>(l.x), y = static_cast<int32_t>(l.y);
    map(x, y, w * 64, h * 64);
    l.x = static_cast<uint32_t>(x);
    l.y = static_cast<uint32_t>(y);
  }
  for (PortalRecord& p : out.portals) {
    // A cell's centre maps to the new cell's centre.
    int32_t x = CellCentre(p.cellX), y = CellCentre(p.cellY);
    // In a stamp five cells wide, a portal in column 0 has its centre at 32, which mirrors to 288
    // and so to column 4.
    map(x, y, w * 64, h * 64);
    p.cellX = static_cast<uint8_t>(CellOf(x));
    p.cellY = static_cast<uint8_t>(CellOf(y));
  }
  return out;
}

}  // namespace

// The loops take each record by value, so shifting it to the stamp's corner leaves the level as it
// is. Objects outside the clipped rectangle, and entities with texture 0, are left out.
Stamp StampFromSelection(const LevelData& level, CellRect rect, const std::string& name) {
  const CellRect r = rect.ClippedToGrid();
  Stamp s;
  s.name = name;
  s.tiles = CopyClip(level.map, r);
  const int32_t ox = r.x0 * 64, oy = r.y0 * 64;
  for (EntityRecord e : level.entities) {
    if (e.texture == 0 || !Inside(r, CellOf(e.x), CellOf(e.y))) continue;
    e.x -= ox;
    e.y -= oy;
    e.distanceSq = 0;
    s.entities.push_back(e);
  }
  for (LightRecord l : level.lights) {
    if (!Inside(r, static_cast<int>(CellOf(l.x)), static_cast<int>(CellOf(l.y)))) continue;
    l.x -= static_cast<uint32_t>(ox);
    l.y -= static_cast<uint32_t>(oy);
    s.lights.push_back(l);
  }
  for (PortalRecord p : level.portals) {
    if (!Inside(r, p.cellX, p.cellY)) continue;
    p.cellX = static_cast<uint8_t>(p.cellX - r.x0);
    p.cellY = static_cast<uint8_t>(p.cellY - r.y0);
    s.portals.push_back(p);
  }
  return s;
}

// The level source of a level holding only the stamp at its corner, cut
// down to the stamp: its map rows and its object statements.
std::string StampText(const Stamp& stamp) {
  // With the stamp at the grid's corner its own coordinates are also level coordinates, so the
  // object lines can be copied without any shift.
  LevelData level = NewLevelData();
  level.map.fill(kTileEmpty);
  PasteClip(level.map, stamp.tiles, 0, 0);
  level.entities = stamp.entities;
  level.lights = stamp.lights;
  level.portals = stamp.portals;
  std::string source, error;
  LevelSourceText(level, source, error);
  std::ostringstream out;
  out << "# A stamp of murok-edit: " << stamp.name << "\n";
  out << kStampWord << " " << stamp.tiles.width << " " << stamp.tiles.height << "\n";
  const std::vector<std::string> lines = Lines(source);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "map") {
      out << "map\n";
      // Keeps the first rows and columns only; the test against lines.size() ends the copy if the
      // source has fewer rows.
      for (int y = 0; y < stamp.tiles.height && i + 1 + static_cast<size_t>(y) < lines.size(); ++y)
        out << lines[i + 1 + static_cast<size_t>(y)].substr(0, static_cast<size_t>(stamp.tiles.width)) << "\n";
      out << "\n";
      // Skips the 32 rows of the grid; the loop's own step then leaves the map line itself.
      i += 32;
      continue;
    }
    // Everything else in the source, such as the start, belongs to a level and not to a stamp.
    if (line.rfind("entity ", 0) == 0 || line.rfind("portal ", 0) == 0 || line.rfind("light ", 0) == 0)
      out << line << "\n";
  }
  return out.str();
}

// Read through the level source itself: the stamp's rows padded to a whole
// grid of empty cells, a start put in the first open cell, then the bytes
// taken back apart.
bool ParseStamp(const std::string& text, const std::string& name, Stamp& stamp, std::string& error) {
  if (text.size() > kLargestStampText) {
    error = Place(1, 1, "a stamp is at most " + std::to_string(kLargestStampText) + " bytes");
    return false;
  }
  std::vector<std::string> lines = Lines(text);
  int width = 0, height = 0;
  // lines.size() stands for "not found", and only the first stamp line and the first map line are
  // taken.
  size_t stampLine = lines.size(), mapLine = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string word;
    words >> word;
    if (word == kStampWord && stampLine == lines.size()) {
      stampLine = i;
      if (!(words >> width >> height) || width < 1 || height < 1 || width > 32 || height > 32) {
        error = Place(static_cast<int>(i + 1), 1, "stamp needs a width and a height of 1 to 32 cells");
        return false;
      }
    } else if (word == "map" && mapLine == lines.size()) {
      mapLine = i;
    }
  }
  if (stampLine == lines.size()) {
    error = Place(1, 1, "no 'stamp WIDTH HEIGHT' line");
    return false;
  }
  if (mapLine == lines.size() || mapLine < stampLine) {
    error = Place(static_cast<int>(stampLine + 1), 1, "a stamp's map follows its stamp line");
    return false;
  }
  for (int y = 0; y < height; ++y) {
    const size_t at = mapLine + 1 + static_cast<size_t>(y);
    if (at >= lines.size() || lines[at].size() != static_cast<size_t>(width)) {
      error = Place(static_cast<int>(at + 1), 1, "a map row of the stamp holds " + std::to_string(width) + " cells");
      return false;
    }
  }
  // The whole grid: the rows padded with empty cells, then empty rows.
  std::vector<std::string> source;
  // The version line replaces the stamp line one for one, so line numbers stay the same up to the
  // end of the stamp's map.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == stampLine) {
      source.push_back("version 5");
    } else if (i > mapLine && i <= mapLine + static_cast<size_t>(height)) {
      // A row five cells wide gets 27 empty cells behind it, and a stamp four rows high gets 28
      // empty rows below.
      source.push_back(lines[i] + std::string(32 - static_cast<size_t>(width), '.'));
      if (i == mapLine + static_cast<size_t>(height))
        for (int y = height; y < 32; ++y) source.push_back(std::string(32, '.'));
    } else {
      source.push_back(lines[i]);
    }
  }
  // The start goes into the padding, where the cell is sure to be open: a width of 5 puts it at 5,
  // 0, and a stamp 32 wide and 4 high at 0, 4. A stamp of 32 by 32 leaves no padding and is
  // refused.
  const int startX = width < 32 ? width : 0, startY = width < 32 ? 0 : height;
  if (startY >= 32) {
    error = Place(static_cast<int>(stampLine + 1), 1, "a stamp leaves at least one column or row of the grid free");
    return false;
  }
  source.push_back("start " + std::to_string(startX) + " " + std::to_string(startY) + " 0");
  std::string joined;
  for (const std::string& line : source) joined += line + "\n";
  std::vector<uint8_t> bytes;
  LevelSourceError e;
  if (!ParseLevelSource(joined, bytes, e)) {
    // Back to the stamp's own lines: the padding rows came after its map.
    int line = e.line;
    if (line > static_cast<int>(mapLine) + 1 + height) line -= 32 - height;
    error = Place(line, e.column, e.message);
    return false;
  }
  LevelData level;
  if (!ParseLevelBytes(bytes, level, error)) return false;
  const CellRect all{0, 0, width - 1, height - 1};
  for (const EntityRecord& en : level.entities)
    if (!Inside(all, CellOf(en.x), CellOf(en.y))) {
      error = Place(0, 0, "an entity stands outside the stamp's " + std::to_string(width) + " by " +
                              std::to_string(height) + " cells");
      return false;
    }
  stamp = StampFromSelection(level, all, name);
  // The cut drops what lies outside the rectangle, so a differing count shows a misplaced object.
  // By now stamp is already overwritten, so its content counts only when true is returned.
  if (stamp.entities.size() != level.entities.size() || stamp.lights.size() != level.lights.size() ||
      stamp.portals.size() != level.portals.size()) {
    error = Place(0, 0, "an object stands outside the stamp's cells");
    return false;
  }
  return true;
}

// A point at x, y goes to height - y, x. In a stamp 3 cells wide and 2 high, 10, 20 becomes 108,
// 10.
Stamp RotateStampClockwise(const Stamp& stamp) {
  return Transformed(stamp, RotateClipClockwise, [](int32_t& x, int32_t& y, int32_t, int32_t h) {
    // x is overwritten first, and the new y still needs its old value.
    const int32_t oldX = x;
    x = Mirror(y, h);
    y = oldX;
  });
}

Stamp FlipStampHorizontally(const Stamp& stamp) {
  return Transformed(stamp, FlipClipHorizontally, [](int32_t& x, int32_t&, int32_t w, int32_t) { x = Mirror(x, w); });
}

Stamp FlipStampVertically(const Stamp& stamp) {
  return Transformed(stamp, FlipClipVertically, [](int32_t&, int32_t& y, int32_t, int32_t h) { y = Mirror(y, h); });
}

// An empty string means that the stamp fits. The grid's edge is tested first, so the later checks
// can rely on a target that lies wholly inside the grid.
std::string StampMisfit(const LevelData& level, const Stamp& stamp, int x, int y) {
  if (x < 0 || y < 0 || x + stamp.tiles.width > 32 || y + stamp.tiles.height > 32)
    return "the stamp (" + std::to_string(stamp.tiles.width) + " by " + std::to_string(stamp.tiles.height) +
           " cells) reaches past the grid's edge";
  const CellRect target{x, y, x + stamp.tiles.width - 1, y + stamp.tiles.height - 1};
  // Portals under the stamp go; its own come.
  size_t portals = stamp.portals.size();
  // A level already at the portal limit can therefore still take a stamp that covers as many
  // portals as it brings.
  for (const PortalRecord& p : level.portals)
    if (!target.Contains(p.cellX, p.cellY)) ++portals;
  auto tooMany = [](const char* what, size_t have, size_t add, int limit) {
    return std::string("the stamp's ") + std::to_string(add) + " " + what + " do not fit: the level has " +
           std::to_string(have) + " of " + std::to_string(limit);
  };
  // Entities and lights under the stamp stay in the level, so here the two counts simply add up.
  if (level.entities.size() + stamp.entities.size() > static_cast<size_t>(kMaxEntities))
    return tooMany("entities", level.entities.size(), stamp.entities.size(), kMaxEntities);
  if (level.lights.size() + stamp.lights.size() > static_cast<size_t>(kMaxLevelLights))
    return tooMany("lights", level.lights.size(), stamp.lights.size(), kMaxLevelLights);
  if (portals > static_cast<size_t>(kMaxPortals))
    return tooMany("portals", level.portals.size(), stamp.portals.size(), kMaxPortals);
  const int sx = static_cast<int>(level.startX), sy = static_cast<int>(level.startY);
  // Only a start cell under the stamp can change; subtracting x and y gives its cell within the
  // stamp.
  if (target.Contains(sx, sy) && !IsStandableTile(stamp.tiles.At(sx - x, sy - y)))
    return "the stamp would wall in the start cell";
  return "";
}

// On a misfit the document is not touched and the reason goes to error, which may be null. The
// paste runs as one Apply under a name that includes the stamp's.
bool PlaceStamp(Document& doc, const Stamp& stamp, int x, int y, std::string* error) {
  const std::string misfit = StampMisfit(doc.level(), stamp, x, y);
  if (!misfit.empty()) {
    if (error) *error = misfit;
    return false;
  }
  return doc.Apply("Place stamp " + stamp.name, [&](LevelData& level) { PasteStamp(level, stamp, x, y); });
}

// The caller must make sure that the stamp fits; StampPicture calls this directly on a level of
// its own. Each record is copied before it is shifted, so the same stamp can be pasted again
// elsewhere.
void PasteStamp(LevelData& level, const Stamp& stamp, int x, int y) {
  const CellRect target{x, y, x + stamp.tiles.width - 1, y + stamp.tiles.height - 1};
  PasteClip(level.map, stamp.tiles, x, y);
  // Has to come before the stamp's portals are added, as they lie in the same rectangle and would
  // be erased too.
  std::erase_if(level.portals, [&](const PortalRecord& p) { return target.Contains(p.cellX, p.cellY); });
  for (EntityRecord e : stamp.entities) {
    e.x += x * 64;
    e.y += y * 64;
    level.entities.push_back(e);
  }
  for (LightRecord l : stamp.lights) {
    l.x += static_cast<uint32_t>(x * 64);
    l.y += static_cast<uint32_t>(y * 64);
    level.lights.push_back(l);
  }
  for (PortalRecord p : stamp.portals) {
    p.cellX = static_cast<uint8_t>(p.cellX + x);
    p.cellY = static_cast<uint8_t>(p.cellY + y);
    level.portals.push_back(p);
  }
}

std::string UserStampFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only an absolute path is taken from XDG_DATA_HOME; a relative or empty one falls back to HOME,
  // and without that to the current directory.
  if (data && data[0] == '/') return std::string(data) + "/murok-edit/stamps";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/murok-edit/stamps";
}

// A folder that cannot be opened gives an empty list and no error entry. A file that fails is
// reported, if errors is given, and the rest are still loaded.
std::vector<Stamp> LoadStampFolder(const std::string& folder, std::vector<std::string>* errors) {
  std::vector<Stamp> stamps;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".stamp" && entry.is_regular_file(ec)) files.push_back(entry.path());
  // Directory order is unspecified, so sorting gives the stamps the same order on each load.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // file_size returns the largest possible value when it fails, so a file whose size cannot be
    // read is skipped here as well.
    if (fs::file_size(file, ec) > kLargestStampText || ec) {
      if (errors) errors->push_back(file.string() + ":1:1: a stamp is at most 64 KiB");
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Stamp s;
    std::string error;
    // The stamp is named after its file; the name in the text's first comment line is not read.
    if (ParseStamp(text.str(), file.stem().string(), s, error)) {
      stamps.push_back(std::move(s));
    } else if (errors) {
      errors->push_back(file.string() + ":" + error);
    }
  }
  return stamps;
}

bool SaveStamp(const std::string& folder, const Stamp& stamp, std::string& error) {
  // The name becomes the file's name: a slash or backslash could lead to another folder, and a
  // leading dot would make a hidden file on Linux.
  if (stamp.name.empty() || stamp.name.find_first_of("/\\") != std::string::npos || stamp.name[0] == '.') {
    error = "a stamp's name is a plain file name";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string text = StampText(stamp);
  return WriteFileReplacing((fs::path(folder) / (stamp.name + ".stamp")).string(),
                            std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace editor
