/*
 * Turns a map read from Tiled into level source text, then parses and checks that text and reports
 * the findings in the map's own terms. The importer writes the text through SourceWriter, which
 * notes for its lines and words the object or property they came from. Faults the importer finds
 * itself go straight into the result's errors, and the text is parsed only if there are none. The
 * line and column of later findings are traced back through the writer's notes, so text has to
 * reach the source through the writer to be traceable.
 */
#include "tools/levelsrc/tiled/tiled_import.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tools/levelsrc/nearest_word.h"
#include "world/level_records.h"
#include "world/tile_codes.h"

namespace {

// The source being written, with where each of its words came from in the map.
class SourceWriter {
 public:
  struct Origin {
    std::string subject;                              // "object 12 (entity)", "map property lighting"
    std::vector<std::pair<int, std::string>> words;  // column of a word, the property it came from
  };

  // Starts a line and drops one begun but not ended. Objects relies on this: when a required
  // property is missing it moves on, and the half-written line does not reach text_.
  void Begin(const std::string& subject) {
    line_.clear();
    origin_ = Origin{subject, {}};
  }
  void Word(const std::string& word, const std::string& property = "") {
    if (!line_.empty()) line_ += ' ';
    // The column counts from 1 and is taken after the separating space, so it points at the word's
    // first character. In "start 5 7 90" the words get columns 1, 7, 9 and 11.
    origin_.words.emplace_back(static_cast<int>(line_.size()) + 1, property);
    line_ += word;
  }
  void End() {
    // Each newline added here goes with one entry in origins_, so that origins_[n - 1] describes
    // line n. Where depends on this pairing.
    text_ += line_ + "\n";
    origins_.push_back(origin_);
  }
  void Blank() {
    Begin("");
    End();
  }
  // A line written whole (from a multi-line property).
  void Line(const std::string& line, const std::string& subject) {
    // No words are noted for such a line, so Where names its subject alone, whatever the column.
    Begin(subject);
    line_ = line;
    End();
  }

  const std::string& text() const { return text_; }
  // The map's terms for a place in the text: "object 12 (entity), property health".
  std::string Where(int line, int column) const {
    if (line < 1 || static_cast<size_t>(line) > origins_.size()) return "the map";
    const Origin& o = origins_[line - 1];
    std::string property;
    // Words are noted in rising column order, so the last one starting at or before the column
    // wins. In "start 5 7 90" column 9 gives position and column 11 gives angle; column 1 is the
    // keyword, which has no property, and gives the subject alone.
    for (const auto& [c, p] : o.words)
      if (c <= column) property = p;
    return property.empty() ? o.subject : o.subject + ", property " + property;
  }

 private:
  std::string text_, line_;
  Origin origin_;
  std::vector<Origin> origins_;
};

// A tile code written as its number (0 to 15) or its name ("glass",
// "brick wall"); -1 for neither.
long TileCodeOf(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be a number to count as one: "12" gives 12 and "16" gives -1 without
  // being tried as a name, while "12a" and an empty text go on to the names.
  if (!text.empty() && *end == 0) return value >= 0 && value < kTileCodeCount ? value : -1;
  for (int c = 0; c < kTileCodeCount; ++c)
    if (WordDistance(text, kTiles[c].name) == 0) return c;
  return -1;
}

std::vector<std::string> TileNames() {
  std::vector<std::string> names;
  for (const TileInfo& t : kTiles) names.push_back(t.name);
  return names;
}

// These names serve both the check in Run and the spelling hints. A class added here passes that
// check but produces no statement until Run also writes it.
const std::vector<std::string> kClasses = {"start", "entity", "portal", "light"};
const std::vector<std::string> kMapProperties = {"version", "ceiling", "floor", "scene", "lighting",
                                                 "header", "scene-script", "lightmap"};

// "#AARRGGBB" (Tiled's colours) or "#RRGGBB" as the text format's #RRGGBB.
std::string ColourValue(const TiledProperty& p) {
  std::string v = p.value;
  // Tiled puts alpha first, so the two digits after the # are dropped: "#ff8040ff" becomes
  // "#8040ff" here and "#8040FF" below. A property of another type passes through unchanged.
  if (p.type == "color" && v.size() == 9 && v[0] == '#') v = "#" + v.substr(3);
  if (p.type == "color")
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return v;
}

// Writes the statements of one map in a fixed order and collects faults in out_ instead of
// stopping at the first. It holds references to the map and the result, so both have to outlive
// it.
class Importer {
 public:
  Importer(const TiledMap& map, TiledImport& out) : map_(map), out_(out) {}

  void Run();
  const SourceWriter& writer() const { return w_; }

 private:
  void Error(const std::string& message) { out_.errors.push_back(message); }
  std::string ObjectSubject(const TiledObject& o) const {
    return "object " + std::to_string(o.id) + " (" + (o.cls.empty() ? std::string("no class") : o.cls) + ")";
  }
  // Object position in world units (64 a cell), from its point or its centre.
  void WorldPosition(const TiledObject& o, long& x, long& y) const {
    // An object with an area counts by its centre. With tiles of 32 pixels, x 96 and width 32 give
    // the centre 112, which is 224 in world units.
    const double cx = o.point ? o.x : o.x + o.width / 2, cy = o.point ? o.y : o.y + o.height / 2;
    x = std::lround(cx * 64.0 / map_.tileWidth);
    y = std::lround(cy * 64.0 / map_.tileHeight);
  }
  void Cell(const TiledObject& o, long& cx, long& cy) const {
    const double px = o.point ? o.x : o.x + o.width / 2, py = o.point ? o.y : o.y + o.height / 2;
    // Rounds down rather than toward zero, so that a place just left of or above the map gives
    // cell -1 and not cell 0.
    cx = static_cast<long>(std::floor(px / map_.tileWidth));
    cy = static_cast<long>(std::floor(py / map_.tileHeight));
  }
  // Records the error itself and returns null, so a caller only has to give up its statement.
  const TiledProperty* Required(const TiledObject& o, const char* name) {
    const TiledProperty* p = FindProperty(o.properties, name);
    if (!p) Error(ObjectSubject(o) + ": property " + name + " is missing");
    return p;
  }
  // Every property not named in skip, as the statement's options.
  void Options(const TiledObject& o, std::initializer_list<const char*> skip) {
    for (const TiledProperty& p : o.properties) {
      bool skipped = false;
      for (const char* s : skip) skipped = skipped || p.name == s;
      if (skipped) continue;
      // A true bool becomes its bare name and any other bool value writes nothing. Other types
      // become name=value, so an int property health of 50 is written as health=50.
      if (p.type == "bool") {
        if (p.value == "true") w_.Word(p.name, p.name);
        continue;
      }
      w_.Word(p.name + "=" + ColourValue(p), p.name);
    }
  }

  bool MapGrid(std::string rows[32]);
  void Header();
  void Objects(const char* cls);
  void MultiLine(const char* property);

  const TiledMap& map_;
  TiledImport& out_;
  SourceWriter w_;
};

// Fills the 32 rows with legend characters. Faults of the map as a whole end it at once, while
// faulty cells are all reported before it returns false, so an author sees them together.
bool Importer::MapGrid(std::string rows[32]) {
  if (map_.infinite) {
    Error("the map is infinite; make it a finite map of 32 by 32 tiles");
    return false;
  }
  if (map_.width != 32 || map_.height != 32) {
    Error("the map is " + std::to_string(map_.width) + " by " + std::to_string(map_.height) +
          " tiles; a level is 32 by 32");
    return false;
  }
  if (map_.tileWidth <= 0 || map_.tileHeight <= 0) {
    Error("the map has no tile size");
    return false;
  }
  if (map_.tileLayers.size() != 1) {
    Error("the map has " + std::to_string(map_.tileLayers.size()) + " tile layers; a level takes exactly one");
    return false;
  }
  const TiledTileLayer& layer = map_.tileLayers[0];
  if (layer.gids.size() != 1024) {
    Error("tile layer \"" + layer.name + "\" holds " + std::to_string(layer.gids.size()) + " tiles, not 32 by 32");
    return false;
  }
  bool ok = true;
  for (int y = 0; y < 32; ++y) {
    rows[y].assign(32, '.');
    for (int x = 0; x < 32; ++x) {
      // The flip and rotation bits are masked off, so a turned tile counts as the plain one:
      // 0x80000003 becomes 3.
      const uint32_t gid = layer.gids[static_cast<size_t>(CellIndex(x, y))] & kTiledGidMask;
      if (gid == 0) continue;  // no tile: an empty cell
      // The tile belongs to the tileset with the highest firstGid not above its id. With tilesets
      // starting at 1 and 17, id 20 falls in the second as local tile 3. The order of the tilesets
      // does not matter.
      const TiledTileset* ts = nullptr;
      for (const TiledTileset& t : map_.tilesets)
        if (t.firstGid <= gid && (!ts || t.firstGid > ts->firstGid)) ts = &t;
      const std::string where = "tile layer \"" + layer.name + "\", cell (" + std::to_string(x) + ", " +
                                std::to_string(y) + ")";
      if (!ts) {
        Error(where + ": tile id " + std::to_string(gid) + " belongs to no tileset");
        ok = false;
        continue;
      }
      const int local = static_cast<int>(gid - ts->firstGid);
      // Static, so that props can refer to it after the expression ends and no property list is
      // copied for a cell.
      static const TiledProperties kNone;
      auto tile = ts->tiles.find(local);
      const TiledProperties& props = tile == ts->tiles.end() ? kNone : tile->second;
      const TiledProperty* code = FindProperty(props, "code");
      const long value = code ? TileCodeOf(code->value) : -1;
      if (!code || value < 0) {
        std::string m = where + ": tile " + std::to_string(local) + " of tileset \"" + ts->name + "\" ";
        if (code) m += "has code \"" + code->value + "\", not 0 to 15 or a tile's name" + UnknownWordHint(code->value, TileNames());
        else if (!props.empty()) m += "has no property code (0 to 15)" + UnknownWordHint(props[0].name, {"code"});
        else m += "has no property code (0 to 15), the tile code it stands for";
        Error(m);
        ok = false;
        continue;
      }
      // TileCodeOf returned a value from 0 to kTileCodeCount - 1, since negative ones were turned
      // away above. Cells without a tile keep the '.' they were filled with.
      rows[y][x] = kTileLegend[value];
    }
  }
  return ok;
}

void Importer::Header() {
  for (const TiledProperty& p : map_.properties) {
    bool known = false;
    for (const std::string& k : kMapProperties) known = known || p.name == k;
    if (!known) Error("map property " + p.name + " is unknown" + UnknownWordHint(p.name, kMapProperties));
  }
  if (const TiledProperty* p = FindProperty(map_.properties, "version")) {
    w_.Begin("map property version");
    w_.Word("version");
    w_.Word(p->value, "version");
    w_.End();
  }
  // No start object means no start statement and no error from here; the parse and the checks
  // judge the text as it stands.
  const TiledObject* start = nullptr;
  for (const TiledObject& o : map_.objects) {
    if (o.cls != "start") continue;
    if (start) Error(ObjectSubject(o) + ": the map has a second start (object " + std::to_string(start->id) + ")");
    start = &o;
  }
  if (start) {
    long cx, cy;
    Cell(*start, cx, cy);
    w_.Begin(ObjectSubject(*start));
    w_.Word("start");
    w_.Word(std::to_string(cx), "position");
    w_.Word(std::to_string(cy), "position");
    if (const TiledProperty* a = FindProperty(start->properties, "angle")) w_.Word(a->value, "angle");
    w_.End();
    // The angle is the one property a start may have, and it is optional. Others are reported
    // rather than passed on as options.
    for (const TiledProperty& p : start->properties)
      if (p.name != "angle") Error(ObjectSubject(*start) + ": property " + p.name + " is unknown" + UnknownWordHint(p.name, {"angle"}));
  }
  // The order of this list sets the order of the statements, whatever order the map holds its
  // properties in.
  for (const char* name : {"ceiling", "floor", "header", "scene"}) {
    const TiledProperty* p = FindProperty(map_.properties, name);
    if (!p) continue;
    w_.Begin(std::string("map property ") + name);
    w_.Word(name);
    w_.Word(ColourValue(*p), name);
    w_.End();
  }
}

void Importer::Objects(const char* cls) {
  for (const TiledObject& o : map_.objects) {
    if (o.cls != cls) continue;
    w_.Begin(ObjectSubject(o));
    w_.Word(cls);
    if (o.cls == "portal") {
      long cx, cy;
      Cell(o, cx, cy);
      w_.Word(std::to_string(cx), "position");
      w_.Word(std::to_string(cy), "position");
      // Both properties are looked up before either is tested, so an object lacking both gets two
      // errors.
      const TiledProperty* target = Required(o, "target");
      const TiledProperty* to = Required(o, "to");
      if (!target || !to) continue;
      w_.Word("\"" + target->value + "\"", "target");
      w_.Word("to", "to");
      w_.Word(to->value, "to");
      Options(o, {"target", "to"});
    } else {
      const char* kindName = o.cls == "entity" ? "kind" : "type";
      const TiledProperty* kind = Required(o, kindName);
      if (!kind) continue;
      w_.Word(kind->value, kindName);
      long x, y;
      WorldPosition(o, x, y);
      w_.Word(std::to_string(x), "position");
      w_.Word(std::to_string(y), "position");
      Options(o, {kindName});
    }
    w_.End();
  }
}

void Importer::MultiLine(const char* property) {
  const TiledProperty* p = FindProperty(map_.properties, property);
  if (!p) return;
  size_t start = 0, n = 1;
  // The <= lets the text after the last newline count as a line even when empty: "a\nb" gives two
  // lines, "a\n" gives "a" and a blank one, and an empty value gives one blank line. Adding 1 to
  // nl moves start past the end and stops the loop.
  while (start <= p->value.size()) {
    size_t nl = p->value.find('\n', start);
    if (nl == std::string::npos) nl = p->value.size();
    std::string line = p->value.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    w_.Line(line, "map property " + std::string(property) + ", line " + std::to_string(n++));
    start = nl + 1;
  }
}

// Writes the source from top to bottom; the order of the calls is the order of the statements in
// the text.
void Importer::Run() {
  for (const TiledObject& o : map_.objects) {
    bool known = false;
    for (const std::string& k : kClasses) known = known || o.cls == k;
    if (!known)
      Error(ObjectSubject(o) + ": " + (o.cls.empty() ? "an object needs a class" : "class " + o.cls + " is unknown") +
            UnknownWordHint(o.cls, kClasses));
  }
  w_.Line("# Level source imported from a Tiled map by murok-level import.", "");
  Header();
  std::string rows[32];
  // MapGrid has recorded its error by now, so the unfinished text is not used. Missing properties
  // of entities, portals and lights are not reported until the grid is right.
  if (!MapGrid(rows)) return;
  w_.Blank();
  w_.Line("map", "the tile layer");
  for (int y = 0; y < 32; ++y) w_.Line(rows[y], "tile layer \"" + map_.tileLayers[0].name + "\", row " + std::to_string(y));
  w_.Blank();
  Objects("entity");
  Objects("portal");
  MultiLine("scene-script");
  if (const TiledProperty* p = FindProperty(map_.properties, "lighting")) {
    // The options of the lighting statement, each from the one property.
    w_.Begin("map property lighting");
    w_.Word("lighting");
    // The whole value goes in as one word, so a finding at any option in it is traced to this
    // property.
    w_.Word(p->value, "lighting");
    w_.End();
  }
  Objects("light");
  MultiLine("lightmap");
}

// The map's terms for a finding of the build.
std::string InMapTerms(const SourceWriter& w, const LevelFinding& f) {
  // A finding without a line in the source concerns the level as a whole.
  std::string where = f.place.line > 0 ? w.Where(f.place.line, f.place.column) : std::string("the map");
  return where + ": " + f.message;
}

}  // namespace

TiledImport ImportTiledMap(const TiledMap& map, const std::string& mapName) {
  TiledImport out;
  Importer importer(map, out);
  importer.Run();
  const SourceWriter& w = importer.writer();
  // Only the importer's own errors are in the list at this point; those added further down bring
  // the map's name themselves.
  for (std::string& e : out.errors) e = mapName + ": " + e;
  if (!out.errors.empty()) return out;
  // From here on the source is filled even if the parse or the checks add errors, so callers have
  // to look at errors and not at whether source is empty.
  out.source = w.text();
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  LevelSourcePlaces places;
  if (!ParseLevelSource(out.source, bytes, error, &places)) {
    out.errors.push_back(mapName + ": " + w.Where(error.line, error.column) + ": " + error.message);
    return out;
  }
  LevelCheckOptions options;
  options.places = &places;
  // Anything below error severity goes to the warnings and does not make the import fail.
  for (const LevelFinding& f : CheckLevel(bytes, options))
    (f.severity == FindingSeverity::kError ? out.errors : out.warnings).push_back(mapName + ": " + InMapTerms(w, f));
  return out;
}
