// Level source text <-> level file bytes.
#include "tools/levelsrc/level_source.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "app/text1251.h"
#include "game/entity_kinds.h"
#include "world/level_fields.h"
#include "world/grid_units.h"
#include "world/level_records.h"
#include "world/tile_codes.h"
#include "scene/scene_player.h"
#include "tools/levelsrc/level_bytes.h"
#include "tools/levelsrc/level_file_view.h"
#include "tools/levelsrc/lightmap_bake.h"
#include "tools/levelsrc/nearest_word.h"

namespace {
// Holds one character per tile code and a closing zero, so chars works both ways: MapLine searches
// it as a C string to find a code, and DumpMap indexes it by code.
struct TileLegend {
  char chars[kTileCodeCount + 1];
};
constexpr TileLegend MakeTileLegend() {
  // The empty initialiser zeroes the whole array. The loop leaves the last element alone, and that
  // zero ends the string.
  TileLegend legend = {};
  for (int code = 0; code < kTileCodeCount; ++code) legend.chars[code] = kTiles[code].sourceChar;
  return legend;
}
constexpr TileLegend kLegend = MakeTileLegend();
}  // namespace

const char* const kTileLegend = kLegend.chars;

namespace {

// ---------------------------------------------------------------- the level

struct LevelData {
  // Stays 5 unless the source begins with a version statement. Statements check their own needs
  // against it while they are parsed.
  int version = 5;
  int startX = static_cast<int>(FieldDefault(kFieldStartCell)), startY = static_cast<int>(FieldDefault(kFieldStartCell));
  int startAngle = static_cast<int>(FieldDefault(kFieldAngle));
  uint32_t ceiling = FieldDefault(kFieldCeilingColour), floor = FieldDefault(kFieldFloorColour);
  // Header fields that the version ignores; kept so that a dump builds back
  // to the same bytes.
  uint32_t rawPortalCount = 0, rawEventCount = 0, rawTextCount = 0, rawSceneFlags = 0;
  uint32_t rawLightCount = 0, rawReserved = 0;
  uint32_t sceneFlags = 0;
  uint8_t map[kMapCells] = {};
  std::vector<EntityRecord> entities;
  std::vector<PortalRecord> portals;
  std::vector<SceneEvent> events;
  std::vector<SceneText> texts;
  // Runs parallel to texts: textNames[i] is the name of texts[i]. The names serve only to resolve
  // event arguments and are not written to the file.
  std::vector<std::string> textNames;
  LightingHeader lighting = kDefaultLightingHeader;
  std::vector<LightRecord> lights;
  // Filled by Parser::Finish, not by the lightmap statements themselves, and written only in
  // version 5.
  uint32_t lightmap[kMapCells] = {};
};

// Writes the header, the map and the record lists in file order, then for version 5 the lighting
// header, the lights and the lightmap. A count comes from its list when the version has that
// section and from the header statement otherwise: version 3 with 'header events=7' stores an
// event count of 7, and no event records follow.
std::vector<uint8_t> Serialise(const LevelData& d) {
  std::vector<uint8_t> b;
  const int v = d.version;
  // Fields of a later version keep, in an older file, what the source's
  // header statement gave them.
  const LevelHeader header = {
      .magic = {'M', 'R', 'L', 'V'}, .version = Low16(v), .width = 32, .height = 32,
      .startX = Low16(d.startX), .startY = Low16(d.startY), .startAngle = Low16(d.startAngle),
      .entityCount = Low16(d.entities.size()), .ceilingColour = d.ceiling, .floorColour = d.floor,
      .portalCount = Low16(v >= 2 ? d.portals.size() : d.rawPortalCount),
      .sceneEventCount = Low16(v >= 4 ? d.events.size() : d.rawEventCount),
      .sceneTextCount = Low16(v >= 4 ? d.texts.size() : d.rawTextCount),
      .sceneFlags = Low16(v >= 4 ? d.sceneFlags : d.rawSceneFlags),
      .lightCount = Low16(v >= 5 ? d.lights.size() : d.rawLightCount),
      .reserved = Low16(v >= 5 ? 0 : d.rawReserved)};
  PutRecord(b, header);
  b.insert(b.end(), d.map, d.map + 1024);
  PutRecords(b, d.entities);
  // These lists are written whatever the version. In a version without such records they are
  // empty, because NeedVersion refused the statements that would have filled them.
  PutRecords(b, d.portals);
  PutRecords(b, d.events);
  PutRecords(b, d.texts);
  if (v == 5) {
    PutRecord(b, d.lighting);
    PutRecords(b, d.lights);
    for (uint32_t c : d.lightmap) Put32(b, c);
  }
  return b;
}

// ------------------------------------------------------------- vocabulary

const EntityKindInfo* FindKind(const std::string& name) {
  for (const EntityKindInfo& k : kEntityKinds)
    if (name == k.name) return &k;
  return nullptr;
}
// The kind word a dump uses for an entity: the kind whose texture and
// behaviour word it has, else the kind its behaviour word names, else an
// inert sprite; options then restore any difference.
const EntityKindInfo& KindForDump(uint32_t texture, uint32_t behaviour) {
  // An exact match of both words comes first, because such an entity can be dumped as its kind
  // word alone.
  for (const EntityKindInfo& k : kEntityKinds)
    if (k.texture == texture && k.sourceBehaviour == behaviour) return k;
  // Only the low byte of the behaviour word holds the kind. An enemy with health, speed or sight
  // in the upper bytes misses the exact match above and is found here.
  if (behaviour != 0)
    if (const EntityKindInfo* k = FindEntityKind(behaviour & 0xFF)) return *k;
  // The result is dereferenced unchecked, so the kind table has to keep an entry for kKindInert.
  return *FindEntityKind(kKindInert);
}

// Serves only the hint for an unknown word. Parser::Statement compares the words itself, so a new
// statement has to be added in both places.
const std::vector<std::string> kStatementNames = {"version", "start", "ceiling", "floor", "map", "entity", "portal",
                                                 "scene", "text", "event", "lighting", "light", "lightmap", "header"};
// The scene's opcode words, in opcode order, from the engine's table.
const std::vector<std::string> kOpNames = [] {
  // EventStatement takes the position of a word in this list as its opcode value, so the order
  // matters.
  std::vector<std::string> words;
  for (const SceneOpcodeRow& row : kSceneOpcodeTable) words.push_back(row.word);
  return words;
}();
const auto& kModeNames = kLightingModeNames;

// ---------------------------------------------------------------- tokens

struct Token {
  std::string text;   // the word, number, colour or (for strings) the raw UTF-8 contents
  bool isString = false;
  // Counted from 1 in bytes, not characters: a Cyrillic letter inside an earlier string moves it
  // on by two.
  int column = 0;
  std::string raw;  // the token as written (for strings, between the quotes)
};

// Carries no line, which ParseLevelSource adds. Parser functions return an empty optional on
// success, so 'if (auto f = ...) return f;' passes the first failure straight up.
struct ParseFailure {
  int column;
  std::string message;
};

// The carriage return counts as a space, so lines that end in CR LF parse like the others.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Splits a line into tokens; a '#' that does not begin a #RRGGBB colour starts a comment.
std::optional<ParseFailure> Tokenise(const std::string& line, std::vector<Token>& out) {
  // Looks at the first character of each token: '#' begins a colour or a comment, a quote begins a
  // string, and anything else begins a word. A blank line or a line with only a comment leaves out
  // empty.
  size_t i = 0;
  while (i < line.size()) {
    if (IsSpace(line[i])) { ++i; continue; }
    Token t;
    t.column = static_cast<int>(i) + 1;
    if (line[i] == '#') {
      size_t k = i + 1;
      while (k < line.size() && IsHex(line[k])) ++k;
      // A colour is '#' and six digits, seven characters in all, then a space or the end of the
      // line. '#FF8000' is a colour, while '#fade' has only four hex digits and begins a comment.
      // In 'colour=#FF8000' the '#' is inside a word and never gets here.
      bool colour = k - i == 7 && (k == line.size() || IsSpace(line[k]));
      if (!colour) break;  // a comment
      t.text = t.raw = line.substr(i, 7);
      i = k;
      out.push_back(t);
      continue;
    }
    if (line[i] == '"') {
      t.isString = true;
      size_t k = i + 1;
      bool closed = false;
      while (k < line.size()) {
        char c = line[k];
        if (c == '"') { closed = true; ++k; break; }
        if (c == '\\') {
          // A backslash at the very end of the line has nothing to escape; the loop ends and the
          // string is reported as not closed.
          if (k + 1 >= line.size()) break;
          char e = line[k + 1];
          if (e == 'n') { t.text += '\n'; k += 2; continue; }
          if (e == '"' || e == '\\') { t.text += e; k += 2; continue; }
          // Needs two hex digits after the x. The byte cannot be decoded here, since the rest of
          // the text is still UTF-8 and the byte is already Windows-1251.
          if (e == 'x' && k + 3 < line.size() + 0 && IsHex(line[k + 2]) && IsHex(line[k + 3])) {
            // A raw byte, kept as a marker the converter passes through unchanged.
            t.text += '\x01';
            t.text += line.substr(k + 2, 2);
            k += 4;
            continue;
          }
          return ParseFailure{static_cast<int>(k) + 1, "unknown escape in string (use \\n, \\\", \\\\ or \\xHH)"};
        }
        // Byte 1 introduces the marker for \xHH. A literal one in the source would make
        // ToWindows1251 take the two characters after it for hex digits.
        if (c == '\x01') return ParseFailure{static_cast<int>(k) + 1, "control character in string"};
        t.text += c;
        ++k;
      }
      if (!closed) return ParseFailure{t.column, "string is not closed with \""};
      // k is just past the closing quote here. For a string "ab" at i = 0, k is 4 and raw is the 4
      // - 0 - 2 = 2 bytes from index 1, with escapes left as written.
      t.raw = line.substr(i + 1, k - i - 2);
      i = k;
      out.push_back(t);
      continue;
    }
    // A word also ends at a quote, so pad="00" gives the word pad= and then a string token, which
    // SplitOptions joins again.
    size_t k = i;
    while (k < line.size() && !IsSpace(line[k]) && line[k] != '"') ++k;
    t.text = t.raw = line.substr(i, k - i);
    i = k;
    out.push_back(t);
  }
  return std::nullopt;
}

// Reads a decimal or 0x number with an optional minus. The whole string has to be digits, and
// value is left alone on failure. The limit of 0xFFFFFFFF is tested after each digit, so v cannot
// overflow however long the input is.
bool ParseNumber(const std::string& s, int64_t& value) {
  if (s.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-') { negative = true; i = 1; }
  if (i >= s.size()) return false;
  int64_t v = 0;
  // At least one character must follow the 0x. A bare '0x' goes to the decimal branch and fails
  // there at the x.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    for (size_t k = i + 2; k < s.size(); ++k) {
      if (!IsHex(s[k])) return false;
      // Setting bit 0x20 turns an upper-case letter into lower case: 'F' becomes 'f', and 'f' -
      // 'a' + 10 is 15.
      int digit = s[k] <= '9' ? s[k] - '0' : (s[k] | 0x20) - 'a' + 10;
      v = v * 16 + digit;
      if (v > 0xFFFFFFFFll) return false;
    }
  } else {
    for (size_t k = i; k < s.size(); ++k) {
      if (s[k] < '0' || s[k] > '9') return false;
      v = v * 10 + (s[k] - '0');
      if (v > 0xFFFFFFFFll) return false;
    }
  }
  value = negative ? -v : v;
  return true;
}

// Converts the UTF-8 contents of a string token to Windows-1251 bytes.
std::optional<ParseFailure> ToWindows1251(const Token& t, std::string& out) {
  out.clear();
  const std::string& s = t.text;
  size_t i = 0;
  while (i < s.size()) {
    // A marker is three bytes: byte 1 and two digits that Tokenise has checked, so stoi has valid
    // input. The byte is passed on as it is, even if the code page has no character for it.
    if (s[i] == '\x01') {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 3;
      continue;
    }
    size_t start = i;
    // DecodeUtf8 moves i past the character, so the bytes from start to i are the ones quoted in
    // the message below.
    uint32_t cp = text1251::DecodeUtf8(s.data(), s.size(), i);
    if (cp == 0xFFFFFFFF) return ParseFailure{t.column, "string is not valid UTF-8"};
    int byte = text1251::FromCodePoint(cp);
    if (byte < 0) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "character U+%04X \"%s\" is not in the Windows-1251 code page", cp,
                    s.substr(start, i - start).c_str());
      return ParseFailure{t.column, buf};
    }
    out += static_cast<char>(byte);
  }
  return std::nullopt;
}

// --------------------------------------------------------------- statements

using PlacedStatement = LevelSourcePlaces::Statement;

// Keeps the state that lasts from line to line. ParseLevelSource sets lineNumber, gives each line
// to MapLine while inMap is set and to Statement otherwise, and calls Finish after the last line.
// Record statements append to d_ and, if places_ is not null, to the matching list of places, and
// they do so only after all their checks, so both lists keep the same indexes.
class Parser {
 public:
  Parser(LevelData& d, LevelSourcePlaces* places) : d_(d), places_(places) {}
  int lineNumber = 0;  // of the statement being parsed

  std::optional<ParseFailure> Statement(std::vector<Token>& tokens);
  std::optional<ParseFailure> Finish();
  bool inMap = false;
  int mapRow = 0;
  std::optional<ParseFailure> MapLine(const std::string& line);
  bool sawVersion = false, sawStatement = false;

 private:
  // Options are key=value tokens (or bare words) after the positional ones.
  struct Options {
    // The Take functions erase what they read, so anything left in values or words when Unused
    // runs was not understood by the statement. columns is never reduced, because Record needs the
    // places of all options afterwards.
    std::map<std::string, Token> values;
    std::vector<Token> words;
    std::map<std::string, int> columns;  // every key and word given, for the source places
  };
  std::optional<ParseFailure> SplitOptions(const std::vector<Token>& tokens, size_t from, Options& o);
  std::optional<ParseFailure> Number(const Token& t, int64_t lo, int64_t hi, int64_t& v, const char* what);
  std::optional<ParseFailure> Colour(const Token& t, uint32_t& c, bool allowTopByte);
  std::optional<ParseFailure> TakeNumber(Options& o, const char* key, int64_t lo, int64_t hi, int64_t& v);
  std::optional<ParseFailure> TakeHex(Options& o, const char* key, std::string& bytes);
  // Fails on an option or word that the statement did not take, naming the
  // nearest of the valid ones.
  std::optional<ParseFailure> Unused(const Options& o, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& words = {});
  SourcePlace Place(int column) const { return SourcePlace{lineNumber, column}; }
  // The statement's place with the given positional tokens and all options.
  PlacedStatement Record(const std::vector<Token>& tk, const Options* o,
                   std::initializer_list<std::pair<const char*, size_t>> positional) const;
  std::optional<ParseFailure> NeedVersion(const Token& t, int v);
  std::optional<ParseFailure> TextIndex(const Token& t, uint32_t& index);
  std::optional<ParseFailure> FixedString(const Token& t, Options& o, char* field, size_t size);
  std::optional<ParseFailure> TakeU32(Options& o, const char* key, uint32_t& field);
  std::optional<ParseFailure> TakeWord(Options& o, const char* word, bool& present);
  std::optional<ParseFailure> EntityStatement(const std::vector<Token>& tk);
  std::optional<ParseFailure> PortalStatement(const std::vector<Token>& tk);
  std::optional<ParseFailure> TextStatement(const std::vector<Token>& tk);
  std::optional<ParseFailure> EventStatement(const std::vector<Token>& tk);
  std::optional<ParseFailure> LightingStatement(const std::vector<Token>& tk);
  std::optional<ParseFailure> LightStatement(const std::vector<Token>& tk);
  std::optional<ParseFailure> LightmapStatement(const std::vector<Token>& tk);

  LevelData& d_;
  LevelSourcePlaces* places_;
  bool sawMap_ = false;
  // Set by 'lightmap bake'. The baking waits for Finish, so that statement may stand before the
  // lights and the map.
  bool bake_ = false;
  // The colour of cells that no cell or rectangle statement covers. The last 'lightmap COLOUR'
  // line wins.
  uint32_t lightmapDefault_ = FieldDefault(kFieldLightmapColour);
  struct CellColour { int x0, y0, x1, y1; uint32_t colour; };
  // Kept in source order and painted by Finish, so a later rectangle covers an earlier one, and
  // the default colour may be given after them.
  std::vector<CellColour> cellColours_;
};

// Both bounds are inclusive, and what names the value in the message. A number out of range is
// still stored in v; callers return the failure without using it.
std::optional<ParseFailure> Parser::Number(const Token& t, int64_t lo, int64_t hi, int64_t& v,
                                           const char* what) {
  if (t.isString || !ParseNumber(t.text, v))
    return ParseFailure{t.column, std::string(what) + " must be a number, not \"" + t.text + "\""};
  if (v < lo || v > hi) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s must be %lld to %lld, not %lld", what, static_cast<long long>(lo),
                  static_cast<long long>(hi), static_cast<long long>(v));
    return ParseFailure{t.column, buf};
  }
  return std::nullopt;
}

// Takes a # colour or a plain number. Only the number form can fill the top byte: 0x80FF0000 is
// accepted with allowTopByte and refused without it, where the limit is 0xFFFFFF.
std::optional<ParseFailure> Parser::Colour(const Token& t, uint32_t& c, bool allowTopByte) {
  int64_t v = 0;
  if (!t.isString && t.text.size() == 7 && t.text[0] == '#') {
    ParseNumber("0x" + t.text.substr(1), v);
    c = static_cast<uint32_t>(v);
    return std::nullopt;
  }
  if (!t.isString && ParseNumber(t.text, v) && v >= 0 && v <= (allowTopByte ? 0xFFFFFFFFll : 0xFFFFFF)) {
    c = static_cast<uint32_t>(v);
    return std::nullopt;
  }
  return ParseFailure{t.column, "colour must be #RRGGBB or 0xRRGGBB, not \"" + t.text + "\""};
}

std::optional<ParseFailure> Parser::SplitOptions(const std::vector<Token>& tokens, size_t from,
                                                 Options& o) {
  for (size_t i = from; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // A quoted string is never split at '=', so a '=' inside it does no harm; standing alone it
    // counts as a word.
    size_t eq = t.isString ? std::string::npos : t.text.find('=');
    if (eq == std::string::npos) {
      o.words.push_back(t);
      // emplace keeps the place of the first of two equal words. The second stays in words, since
      // TakeWord removes one at a time, and Unused then reports it.
      o.columns.emplace(t.text, t.column);
      continue;
    }
    Token value;
    value.text = t.text.substr(eq + 1);
    // Points at the value, not the key: for 'scale=0.5' at column 20, eq is 5 and the value is at
    // column 26.
    value.column = t.column + static_cast<int>(eq) + 1;
    std::string key = t.text.substr(0, eq);
    // An empty value takes the next token if that is a string, and i moves on so that the string
    // is not read again as a word. The value then has the string's own column.
    if (value.text.empty() && i + 1 < tokens.size() && tokens[i + 1].isString) value = tokens[++i];
    if (o.values.count(key)) return ParseFailure{t.column, "option " + key + "= is given twice"};
    o.values[key] = value;
    o.columns[key] = t.column;
  }
  return std::nullopt;
}

// A missing option is no failure and leaves v alone, so callers put the default in v beforehand.
std::optional<ParseFailure> Parser::TakeNumber(Options& o, const char* key, int64_t lo, int64_t hi,
                                               int64_t& v) {
  auto it = o.values.find(key);
  if (it == o.values.end()) return std::nullopt;
  // Copied before the erase, which destroys the stored token; Number still needs its text and
  // column.
  Token t = it->second;
  o.values.erase(it);
  return Number(t, lo, hi, v, key);
}

// Reads two digits per byte: '0007' gives the bytes 0 and 7. A missing option leaves bytes as it
// was.
std::optional<ParseFailure> Parser::TakeHex(Options& o, const char* key, std::string& bytes) {
  auto it = o.values.find(key);
  if (it == o.values.end()) return std::nullopt;
  Token t = it->second;
  o.values.erase(it);
  if (t.text.size() % 2 != 0) return ParseFailure{t.column, std::string(key) + "= needs pairs of hex digits"};
  bytes.clear();
  for (size_t i = 0; i < t.text.size(); i += 2) {
    if (!IsHex(t.text[i]) || !IsHex(t.text[i + 1]))
      return ParseFailure{t.column, std::string(key) + "= needs pairs of hex digits"};
    bytes += static_cast<char>(std::stoi(t.text.substr(i, 2), nullptr, 16));
  }
  return std::nullopt;
}

// Has to run after all the Take calls of a statement and before its record is stored. keys and
// words are only for the hint; what counts as unknown is whatever is left in o.
std::optional<ParseFailure> Parser::Unused(const Options& o, const std::vector<std::string>& keys,
                                           const std::vector<std::string>& words) {
  if (!o.values.empty()) {
    // The map is sorted by key, so of several unknown options the alphabetically first is named,
    // not the first on the line.
    const auto& [key, t] = *o.values.begin();
    return ParseFailure{o.columns.at(key), "unknown option " + key + "=" + UnknownWordHint(key, keys, "=")};
  }
  if (!o.words.empty()) {
    const std::string& w = o.words[0].text;
    std::string hint;
    if (!words.empty()) hint = UnknownWordHint(w, words);
    return ParseFailure{o.words[0].column, "unexpected \"" + w + "\"" + hint};
  }
  return std::nullopt;
}

// A positional index past the end of the tokens is skipped, as for a start statement without an
// angle. Options are entered second and replace a positional place of the same name.
PlacedStatement Parser::Record(const std::vector<Token>& tk, const Options* o,
                         std::initializer_list<std::pair<const char*, size_t>> positional) const {
  PlacedStatement st;
  st.at = Place(tk[0].column);
  for (const auto& [name, index] : positional)
    if (index < tk.size()) st.fields[name] = Place(tk[index].column);
  if (o)
    for (const auto& [key, column] : o->columns) st.fields[key] = Place(column);
  return st;
}

std::optional<ParseFailure> Parser::NeedVersion(const Token& t, int v) {
  if (d_.version >= v) return std::nullopt;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s needs level version %d or later (this level is version %d)",
                t.text.c_str(), v, d_.version);
  return ParseFailure{t.column, buf};
}

// A name is tried before a number, so a text named 7 is found by that name wherever it stands in
// the list. A number is taken without a check against the texts, which lets the plain numbers that
// EventText writes for other indexes be read back. Only texts declared above the event are known
// here.
std::optional<ParseFailure> Parser::TextIndex(const Token& t, uint32_t& index) {
  for (size_t i = 0; i < d_.textNames.size(); ++i)
    if (d_.textNames[i] == t.text) {
      index = static_cast<uint32_t>(i);
      return std::nullopt;
    }
  int64_t v;
  if (!t.isString && ParseNumber(t.text, v) && v >= 0) {
    index = static_cast<uint32_t>(v);
    return std::nullopt;
  }
  return ParseFailure{t.column, "no text named \"" + t.text + "\" (declare it with text before the event)"};
}

// A zero-terminated string into a fixed field; pad= gives the bytes after the terminator.
std::optional<ParseFailure> Parser::FixedString(const Token& t, Options& o, char* field, size_t size) {
  std::string bytes;
  // Sizes below are in Windows-1251 bytes, so the conversion comes first: a Cyrillic letter is two
  // bytes in the source and one in the field.
  if (auto f = ToWindows1251(t, bytes)) return f;
  std::string pad;
  if (auto f = TakeHex(o, "pad", pad)) return f;
  bool unterminated = false;
  // Both this word and pad= are removed from o, so callers have to run FixedString before Unused.
  for (auto it = o.words.begin(); it != o.words.end(); ++it)
    if (it->text == "unterminated") {
      unterminated = true;
      o.words.erase(it);
      break;
    }
  // A string of 5 bytes needs 6 with its terminator, and pad=AABB raises that to 8.
  size_t needed = bytes.size() + (unterminated ? 0 : 1) + pad.size();
  if (needed > size) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "string is too long: %zu bytes with its terminator, at most %zu fit",
                  bytes.size() + 1, size);
    return ParseFailure{t.column, buf};
  }
  // Bytes that neither the string nor the padding covers become zero, so the same source gives the
  // same file bytes.
  std::memset(field, 0, size);
  std::memcpy(field, bytes.data(), bytes.size());
  if (!unterminated) std::memcpy(field + bytes.size() + 1, pad.data(), pad.size());
  return std::nullopt;
}

// Reads one row of the map, with spaces around it ignored. The row is not split into tokens: a '#'
// is looked up in the legend like any other character, and an empty line is a row of 0 cells and
// fails.
std::optional<ParseFailure> Parser::MapLine(const std::string& raw) {
  std::string line = raw;
  while (!line.empty() && IsSpace(line.back())) line.pop_back();
  size_t indent = 0;
  while (indent < line.size() && IsSpace(line[indent])) ++indent;
  line = line.substr(indent);
  if (line.size() != 32) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "map row %d has %zu cells, it needs 32", mapRow, line.size());
    return ParseFailure{static_cast<int>(indent) + 1, buf};
  }
  for (int x = 0; x < 32; ++x) {
    char c = line[x];
    // strchr would also find the closing zero of the legend, so a zero character is excluded in
    // the test below. The position found is the tile code. A digit stands for its own value unless
    // the legend contains it, as the legend is tried first.
    const char* p = std::strchr(kTileLegend, c);
    int code;
    if (c != 0 && p) code = static_cast<int>(p - kTileLegend);
    else if (c >= '0' && c <= '9') code = c - '0';
    else
      return ParseFailure{static_cast<int>(indent) + x + 1,
                          std::string("unknown map character '") + c + "' (the legend: " + kTileLegend + " and the digits 0 to 9)"};
    d_.map[CellIndex(x, mapRow)] = static_cast<uint8_t>(code);
    if (places_) places_->cells[CellIndex(x, mapRow)] = Place(static_cast<int>(indent) + x + 1);
  }
  // After row 31 the next line is a statement again.
  if (++mapRow == 32) inMap = false;
  return std::nullopt;
}

// Chooses the handler by the first word. tk is never empty, because ParseLevelSource passes over
// lines without tokens.
std::optional<ParseFailure> Parser::Statement(std::vector<Token>& tk) {
  const Token& head = tk[0];
  const std::string& w = head.text;
  if (w == "version") {
    // Later statements are checked and stored according to the version, so it cannot change once
    // one of them has been read. This also refuses a second version statement.
    if (sawStatement) return ParseFailure{head.column, "version must be the first statement"};
    int64_t v;
    if (tk.size() != 2) return ParseFailure{head.column, "version takes one number, 1 to 5"};
    if (auto f = Number(tk[1], kLevelVersionFirst, kLevelVersionLast, v, "version")) return f;
    d_.version = static_cast<int>(v);
    sawVersion = sawStatement = true;
    if (places_) places_->version = Record(tk, nullptr, {{"version", 1}});
    return std::nullopt;
  }
  sawStatement = true;
  if (w == "start") {
    int64_t x, y, a = 0;
    if (tk.size() < 3 || tk.size() > 4) return ParseFailure{head.column, "start takes a cell x, y and an angle"};
    // The limit is that of the 16-bit header field. Whether the cell lies on the map is not tested
    // here.
    if (auto f = Number(tk[1], 0, 65535, x, "start x")) return f;
    if (auto f = Number(tk[2], 0, 65535, y, "start y")) return f;
    // The angle may be left out and is then 0.
    if (tk.size() == 4)
      if (auto f = Number(tk[3], 0, 65535, a, "start angle")) return f;
    d_.startX = static_cast<int>(x);
    d_.startY = static_cast<int>(y);
    d_.startAngle = static_cast<int>(a);
    if (places_) places_->start = Record(tk, nullptr, {{"x", 1}, {"y", 2}, {"angle", 3}});
    return std::nullopt;
  }
  if (w == "ceiling" || w == "floor") {
    if (tk.size() != 2) return ParseFailure{head.column, w + " takes one colour"};
    if (places_) (w == "ceiling" ? places_->ceiling : places_->floor) = Record(tk, nullptr, {{"colour", 1}});
    return Colour(tk[1], w == "ceiling" ? d_.ceiling : d_.floor, true);
  }
  if (w == "header") {
    Options o;
    if (auto f = SplitOptions(tk, 1, o)) return f;
    int64_t v;
    // below is the first version that uses the field itself. With 2 for portals, 'header
    // portals=5' is accepted in version 1 only; from version 2 on the count comes from the portal
    // statements.
    struct Raw { const char* key; uint32_t* field; int below; };
    Raw raws[] = {{"portals", &d_.rawPortalCount, 2}, {"events", &d_.rawEventCount, 4},
                  {"texts", &d_.rawTextCount, 4},     {"scene-flags", &d_.rawSceneFlags, 4},
                  {"lights", &d_.rawLightCount, 5},   {"reserved", &d_.rawReserved, 5}};
    for (const Raw& r : raws) {
      auto it = o.values.find(r.key);
      if (it == o.values.end()) continue;
      if (d_.version >= r.below) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "header %s= is only for versions below %d, where the field is ignored",
                      r.key, r.below);
        return ParseFailure{it->second.column, buf};
      }
      if (auto f = TakeNumber(o, r.key, 0, 65535, v)) return f;
      *r.field = static_cast<uint32_t>(v);
    }
    if (places_) places_->header = Record(tk, &o, {});
    return Unused(o, {"portals", "events", "texts", "scene-flags", "lights", "reserved"});
  }
  if (w == "map") {
    if (sawMap_) return ParseFailure{head.column, "the level has one map"};
    if (tk.size() != 1) return ParseFailure{tk[1].column, "the map rows follow on the next 32 lines"};
    sawMap_ = true;
    // From the next line on, ParseLevelSource sends lines to MapLine until it has taken 32 rows.
    inMap = true;
    mapRow = 0;
    return std::nullopt;
  }
  if (w == "entity") return EntityStatement(tk);
  if (w == "portal") return PortalStatement(tk);
  if (w == "scene") {
    if (auto f = NeedVersion(head, 4)) return f;
    if (tk.size() != 2) return ParseFailure{head.column, "scene takes autostart or manual"};
    if (tk[1].text != "autostart" && tk[1].text != "manual")
      return ParseFailure{tk[1].column, "unknown scene start \"" + tk[1].text + "\"" +
                                            UnknownWordHint(tk[1].text, {"autostart", "manual"})};
    // Only 0 and 1 can be written in source text, and DumpHeader refuses other values for that
    // reason.
    d_.sceneFlags = tk[1].text == "autostart" ? 1 : 0;
    if (places_) places_->scene = Record(tk, nullptr, {{"flags", 1}});
    return std::nullopt;
  }
  if (w == "text") return TextStatement(tk);
  if (w == "event") return EventStatement(tk);
  if (w == "lighting") return LightingStatement(tk);
  if (w == "light") return LightStatement(tk);
  if (w == "lightmap") return LightmapStatement(tk);
  return ParseFailure{head.column, "unknown statement \"" + w + "\"" + UnknownWordHint(w, kStatementNames)};
}

std::optional<ParseFailure> Parser::TakeU32(Options& o, const char* key, uint32_t& field) {
  // Presetting v with the field's present value is what makes a missing option keep it.
  int64_t v = field;
  if (auto f = TakeNumber(o, key, 0, 0xFFFFFFFFll, v)) return f;
  field = static_cast<uint32_t>(v);
  return std::nullopt;
}

// Removes only the first match. It has no way to fail, so callers can ignore the result.
std::optional<ParseFailure> Parser::TakeWord(Options& o, const char* word, bool& present) {
  present = false;
  for (auto it = o.words.begin(); it != o.words.end(); ++it)
    if (it->text == word) {
      present = true;
      o.words.erase(it);
      break;
    }
  return std::nullopt;
}

// Builds the record in layers: the kind gives texture and behaviour, the tuning options rebuild
// the behaviour word, and texture= and behaviour= replace either one outright. This order lets a
// dump state any pair of values on top of the nearest kind word.
std::optional<ParseFailure> Parser::EntityStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (d_.entities.size() >= static_cast<size_t>(kMaxEntities))
    return ParseFailure{head.column, "a level holds at most " + std::to_string(kMaxEntities) + " entities"};
  if (tk.size() < 4)
    return ParseFailure{head.column, "entity takes a kind and a position: entity enemy 100 200, or entity enemy cell 3 4"};
  const EntityKindInfo* kind = FindKind(tk[1].text);
  if (!kind) {
    std::vector<std::string> names;
    for (const EntityKindInfo& k : kEntityKinds) names.push_back(k.name);
    return ParseFailure{tk[1].column, "unknown entity kind \"" + tk[1].text + "\"" + UnknownWordHint(tk[1].text, names)};
  }
  EntityRecord e = {};
  e.texture = kind->texture;
  e.behaviour = kind->sourceBehaviour;
  // Index of the first option token: 4 after 'entity enemy 100 200' and 5 after 'entity enemy cell
  // 3 4'.
  size_t next = 4;
  int64_t x, y;
  const bool atCell = tk[2].text == "cell";
  if (atCell) {
    if (tk.size() < 5) return ParseFailure{tk[2].column, "cell takes x and y"};
    if (auto f = Number(tk[3], 0, 31, x, "cell x")) return f;
    if (auto f = Number(tk[4], 0, 31, y, "cell y")) return f;
    x = CellCentre(static_cast<int32_t>(x));
    y = CellCentre(static_cast<int32_t>(y));
    next = 5;
  } else {
    // The range is that of a signed 16-bit number, because version 1 keeps the whole units in the
    // upper half of a 32-bit word. DumpEntities applies the same limits.
    if (auto f = Number(tk[2], -32768, 32767, x, "x")) return f;
    if (auto f = Number(tk[3], -32768, 32767, y, "y")) return f;
  }
  Options o;
  if (auto f = SplitOptions(tk, next, o)) return f;
  // Enemy tuning bytes, written into the behaviour word.
  int64_t health = -1, speed = -1, sight = -1;
  if (auto f = TakeNumber(o, "health", 0, 255, health)) return f;
  if (auto f = TakeNumber(o, "speed", 0, 255, speed)) return f;
  if (auto f = TakeNumber(o, "sight", 0, 255, sight)) return f;
  // -1 stands for an option that was not given. One tuning option is enough to rebuild the word,
  // with 0 in the bytes not named: health=100 speed=2 gives 0x6400 + 0x20000 = 0x26400 above the
  // kind byte.
  if (health >= 0 || speed >= 0 || sight >= 0) {
    uint32_t kindByte = e.behaviour & 0xFF;
    // An enemy kind whose table entry has no kind byte gets it here; without it the low byte of
    // the tuned word would no longer say that this is an enemy.
    if (kindByte == 0 && kind->kind == kKindEnemy) kindByte = kKindEnemy;
    e.behaviour = kindByte | (static_cast<uint32_t>(health < 0 ? 0 : health) << 8) |
                  (static_cast<uint32_t>(speed < 0 ? 0 : speed) << 16) |
                  (static_cast<uint32_t>(sight < 0 ? 0 : sight) << 24);
  }
  if (auto f = TakeU32(o, "texture", e.texture)) return f;
  // Read after the tuning options, so behaviour= replaces the whole word, their bytes included.
  if (auto f = TakeU32(o, "behaviour", e.behaviour)) return f;
  if (auto f = TakeU32(o, "distance", e.distanceSq)) return f;
  auto scale = o.values.find("scale");
  if (scale != o.values.end()) {
    Token t = scale->second;
    o.values.erase(scale);
    // The dot decides the meaning: scale=2.0 is a factor of two, while scale=2 is the raw 16.16
    // value 2, next to nothing. DumpEntities writes the raw form.
    size_t dot = t.text.find('.');
    if (dot != std::string::npos) {
      // A decimal factor such as 0.5, rounded to 16.16.
      char* endp = nullptr;
      double f = std::strtod(t.text.c_str(), &endp);
      if (*endp != 0 || f < 0 || f > 16) return ParseFailure{t.column, "scale must be 0 to 16 (or a 16.16 number)"};
      // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 32768.5, stored as 32768,
      // the same as scale=0x8000.
      e.scale = static_cast<uint32_t>(f * 65536.0 + 0.5);
    } else {
      int64_t v;
      if (auto f = Number(t, 0, 0xFFFFFFFFll, v, "scale")) return f;
      e.scale = static_cast<uint32_t>(v);
    }
  }
  int64_t fracX = 0, fracY = 0;
  if (o.values.count("frac-x") || o.values.count("frac-y")) {
    if (d_.version != 1)
      return ParseFailure{head.column, "frac-x= and frac-y= are only for version 1, which stores 16.16 positions"};
    if (auto f = TakeNumber(o, "frac-x", 0, 65535, fracX)) return f;
    if (auto f = TakeNumber(o, "frac-y", 0, 65535, fracY)) return f;
  }
  if (auto f = Unused(o, {"health", "speed", "sight", "texture", "scale", "behaviour", "distance", "frac-x", "frac-y"}))
    return f;
  if (places_) {
    PlacedStatement st = atCell ? Record(tk, &o, {{"kind", 1}, {"x", 3}, {"y", 4}}) : Record(tk, &o, {{"kind", 1}, {"x", 2}, {"y", 3}});
    // An entity without texture= has its texture from the kind word, so a finding about the
    // texture points there.
    if (!st.fields.count("texture")) st.fields["texture"] = st.fields["kind"];
    places_->entities.push_back(st);
  }
  if (d_.version == 1) {
    // Whole units go in the upper 16 bits and the fraction in the lower: 100 with frac-x=32768 is
    // 6553600 + 32768 = 6586368, or 100.5. For negative positions the fraction still counts
    // upwards: -1 with 32768 is -0.5. The shift is done unsigned so that a negative x is not
    // shifted as a signed number.
    e.x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(fracX));
    e.y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(fracY));
  } else {
    e.x = static_cast<int32_t>(x);
    e.y = static_cast<int32_t>(y);
  }
  d_.entities.push_back(e);
  return std::nullopt;
}

std::optional<ParseFailure> Parser::PortalStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (auto f = NeedVersion(head, 2)) return f;
  if (d_.portals.size() >= static_cast<size_t>(kMaxPortals))
    return ParseFailure{head.column, "a level holds at most " + std::to_string(kMaxPortals) + " portals"};
  // The string must be the fourth token and 'to' the fifth. pad= and unterminated therefore belong
  // after the destination, with the other options.
  if (tk.size() < 7 || !tk[3].isString || tk[4].text != "to")
    return ParseFailure{head.column, "portal takes: portal CX CY \"target.dat\" to DX DY [angle=A] [fade]"};
  PortalRecord p = {};
  int64_t v;
  // Cell numbers are limited by their one-byte fields and destinations by two bytes, not by the
  // size of the map.
  if (auto f = Number(tk[1], 0, 255, v, "portal cell x")) return f;
  p.cellX = static_cast<uint8_t>(v);
  if (auto f = Number(tk[2], 0, 255, v, "portal cell y")) return f;
  p.cellY = static_cast<uint8_t>(v);
  if (auto f = Number(tk[5], 0, 65535, v, "destination x")) return f;
  p.destX = static_cast<uint16_t>(v);
  if (auto f = Number(tk[6], 0, 65535, v, "destination y")) return f;
  p.destY = static_cast<uint16_t>(v);
  Options o;
  if (auto f = SplitOptions(tk, 7, o)) return f;
  // Runs between SplitOptions and Unused, because it takes pad= and unterminated out of o.
  if (auto f = FixedString(tk[3], o, p.targetName, sizeof p.targetName)) return f;
  v = 0;
  if (auto f = TakeNumber(o, "angle", 0, 65535, v)) return f;
  p.destAngle = static_cast<uint16_t>(v);
  bool fade;
  TakeWord(o, "fade", fade);
  p.fade = fade ? 1 : 0;
  // The word fade gives 1, and fade-flag= may then replace it with any byte. DumpPortals writes
  // the word for 1 and fade-flag= for values above it.
  v = p.fade;
  if (auto f = TakeNumber(o, "fade-flag", 0, 255, v)) return f;
  p.fade = static_cast<uint8_t>(v);
  v = 0;
  if (auto f = TakeNumber(o, "reserved", 0, 255, v)) return f;
  p.reserved = static_cast<uint8_t>(v);
  if (auto f = Unused(o, {"angle", "fade-flag", "reserved", "pad"}, {"fade", "unterminated"})) return f;
  if (places_) places_->portals.push_back(Record(tk, &o, {{"x", 1}, {"y", 2}, {"target", 3}, {"dest-x", 5}, {"dest-y", 6}}));
  d_.portals.push_back(p);
  return std::nullopt;
}

std::optional<ParseFailure> Parser::TextStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (auto f = NeedVersion(head, 4)) return f;
  if (d_.texts.size() >= static_cast<size_t>(kMaxSceneTexts))
    return ParseFailure{head.column, "a level holds at most " + std::to_string(kMaxSceneTexts) + " scene texts"};
  if (tk.size() < 3 || tk[1].isString || !tk[2].isString)
    return ParseFailure{head.column, "text takes a name and a string: text hello \"Привет\""};
  // Two texts of one name would leave the second out of reach, since TextIndex stops at the first
  // match.
  for (const std::string& n : d_.textNames)
    if (n == tk[1].text) return ParseFailure{tk[1].column, "text \"" + n + "\" is declared twice"};
  SceneText t = {};
  Options o;
  if (auto f = SplitOptions(tk, 3, o)) return f;
  if (auto f = FixedString(tk[2], o, t.bytes, sizeof t.bytes)) return f;
  if (auto f = Unused(o, {"pad"}, {"unterminated"})) return f;
  if (places_) {
    places_->texts.push_back(Record(tk, &o, {{"name", 1}, {"string", 2}}));
    places_->textNames.push_back(tk[1].text);
  }
  // Text and name are added together; the index they share is what events store.
  d_.texts.push_back(t);
  d_.textNames.push_back(tk[1].text);
  return std::nullopt;
}

std::optional<ParseFailure> Parser::EventStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (auto f = NeedVersion(head, 4)) return f;
  if (d_.events.size() >= static_cast<size_t>(kMaxSceneEvents))
    return ParseFailure{head.column, "a scene holds at most " + std::to_string(kMaxSceneEvents) + " events"};
  if (tk.size() < 3) return ParseFailure{head.column, "event takes a tick and an action: event 0 wait 60"};
  SceneEvent e = {};
  int64_t v;
  if (auto f = Number(tk[1], 0, 65535, v, "tick")) return f;
  e.tick = static_cast<uint16_t>(v);
  int op = -1;
  for (int i = 0; i < kSceneOpcodeCount; ++i)
    if (tk[2].text == kOpNames[i]) op = i;
  if (op < 0) {
    // 'op12' stands for opcode 12, the form EventText uses for opcodes it has no word for. The
    // limit of 255 is that of the one-byte field.
    if (tk[2].text.rfind("op", 0) == 0 && ParseNumber(tk[2].text.substr(2), v) && v >= 0 && v <= 255) op = static_cast<int>(v);
    else
      return ParseFailure{tk[2].column, "unknown event \"" + tk[2].text + "\"" +
                                            UnknownWordHint(tk[2].text, kOpNames)};
  }
  e.opcode = static_cast<uint8_t>(op);
  // Positional arguments of each action.
  static const int kArgCount[9] = {0, 1, 3, 2, 2, 0, 1, 2, 1};
  // Opcodes from 9 up take no positional arguments; their values can be given only with a1=, a2=
  // and a3=.
  int wanted = op < 9 ? kArgCount[op] : 0;
  std::vector<Token> rest(tk.begin() + 3, tk.end());
  // Positional arguments end at the first token with a '=' or at the word loop, and their number
  // has to be exact: 'event 0 wait 60 a2=5' has one, which is what wait takes.
  size_t positional = 0;
  while (positional < rest.size() && rest[positional].text.find('=') == std::string::npos &&
         rest[positional].text != "loop")
    ++positional;
  if (static_cast<int>(positional) != wanted) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s takes %d argument%s", tk[2].text.c_str(), wanted, wanted == 1 ? "" : "s");
    return ParseFailure{tk[2].column, buf};
  }
  uint32_t* args[3] = {&e.a1, &e.a2, &e.a3};
  for (int i = 0; i < wanted; ++i) {
    const Token& t = rest[i];
    // A sound event refers to its sound through the list of texts, in the same way as a show event
    // refers to its subtitle.
    bool textArg = (op == kSceneShowText && i == 0) || (op == kScenePlaySound && i == 0);
    if (op == kScenePlaySound && t.text == "stop") {
      // All bits set marks a sound event that stops the sound; EventText turns the value back into
      // the word stop.
      e.a1 = 0xFFFFFFFF;
      continue;
    }
    if (textArg) {
      if (auto f = TextIndex(t, *args[i])) return f;
      continue;
    }
    if (auto f = Number(t, 0, 0xFFFFFFFFll, v, "argument")) return f;
    *args[i] = static_cast<uint32_t>(v);
  }
  Options o;
  if (auto f = SplitOptions(rest, positional, o)) return f;
  bool loop;
  TakeWord(o, "loop", loop);
  if (loop && op != kScenePlaySound) return ParseFailure{tk[2].column, "only sound events loop"};
  e.flag = loop ? 1 : 0;
  // loop has set the flag to 1 by now, and flag= may replace it with any byte, for any action.
  v = e.flag;
  if (auto f = TakeNumber(o, "flag", 0, 255, v)) return f;
  e.flag = static_cast<uint8_t>(v);
  // Read after the positional arguments, so a1= wins over the first of them.
  if (auto f = TakeU32(o, "a1", e.a1)) return f;
  if (auto f = TakeU32(o, "a2", e.a2)) return f;
  if (auto f = TakeU32(o, "a3", e.a3)) return f;
  if (auto f = Unused(o, {"flag", "a1", "a2", "a3"}, {"loop"})) return f;
  if (places_) {
    PlacedStatement st = Record(tk, &o, {{"tick", 1}, {"action", 2}, {"a1", 3}, {"a2", 4}, {"a3", 5}});
    // Without flag= the value comes from the action, so its place is the action word.
    if (!st.fields.count("flag")) st.fields["flag"] = st.fields["action"];
    places_->events.push_back(st);
  }
  d_.events.push_back(e);
  return std::nullopt;
}

std::optional<ParseFailure> Parser::LightingStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (auto f = NeedVersion(head, 5)) return f;
  Options o;
  if (auto f = SplitOptions(tk, 1, o)) return f;
  // h is the level's own header, which begins as kDefaultLightingHeader. Options not given keep
  // their value, so a second lighting statement changes only what it names.
  LightingHeader& h = d_.lighting;
  auto mode = o.values.find("mode");
  if (mode != o.values.end()) {
    Token t = mode->second;
    o.values.erase(mode);
    bool named = false;
    for (uint32_t i = 0; i < kLightingModeCount; ++i)
      if (t.text == kModeNames[i]) {
        h.mode = i;
        named = true;
      }
    int64_t v;
    // A word that is neither a mode name nor a number gets the list of names as a hint. A quoted
    // string or a number out of range goes on to Number for its message.
    if (!named && !t.isString && !ParseNumber(t.text, v))
      return ParseFailure{t.column, "unknown lighting mode \"" + t.text + "\"" +
                                        UnknownWordHint(t.text, std::vector<std::string>(std::begin(kModeNames), std::end(kModeNames)))};
    if (!named) {
      if (auto f = Number(t, 0, 0xFFFFFFFFll, v, "mode")) return f;
      h.mode = static_cast<uint32_t>(v);
    }
  }
  auto flash = o.values.find("flashlight");
  if (flash != o.values.end()) {
    Token t = flash->second;
    o.values.erase(flash);
    // Set by Number in the third branch below and used in the last one, which runs only when the
    // value was neither on nor off and Number accepted it.
    int64_t v;
    if (t.text == "on") h.flashlightOn = 1;
    else if (t.text == "off") h.flashlightOn = 0;
    else if (auto f = Number(t, 0, 0xFFFFFFFFll, v, "flashlight")) return f;
    else h.flashlightOn = static_cast<uint32_t>(v);
  }
  if (auto f = TakeU32(o, "ambient", h.ambient)) return f;
  if (auto f = TakeU32(o, "range", h.flashlightRange)) return f;
  if (auto f = TakeU32(o, "intensity", h.flashlightIntensity)) return f;
  if (auto f = TakeU32(o, "cone", h.flashlightCone)) return f;
  if (auto f = TakeU32(o, "format", h.formatWord)) return f;
  if (auto f = TakeU32(o, "reserved", h.reserved)) return f;
  if (places_) places_->lighting = Record(tk, &o, {});
  return Unused(o, {"mode", "ambient", "flashlight", "range", "intensity", "cone", "format", "reserved"});
}

std::optional<ParseFailure> Parser::LightStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (auto f = NeedVersion(head, 5)) return f;
  if (d_.lights.size() >= static_cast<size_t>(kMaxLevelLights))
    return ParseFailure{head.column, "a level holds at most " + std::to_string(kMaxLevelLights) + " lights"};
  if (tk.size() < 4) return ParseFailure{head.column, "light takes a type and a position: light pulse 100 200 radius=200"};
  LightRecord l = {};
  bool named = false;
  for (const LightTypeInfo& t : kLightTypes)
    if (tk[1].text == t.name) {
      l.type = t.type;
      named = true;
    }
  int64_t v;
  if (!named) {
    // 'type7' stands for type 7. LightText writes this form for a type that has no name.
    if (tk[1].text.rfind("type", 0) == 0 && ParseNumber(tk[1].text.substr(4), v) && v >= 0) l.type = static_cast<uint32_t>(v);
    else {
      std::vector<std::string> names;
      for (const LightTypeInfo& t : kLightTypes) names.push_back(t.name);
      return ParseFailure{tk[1].column, "unknown light type \"" + tk[1].text + "\"" + UnknownWordHint(tk[1].text, names)};
    }
  }
  size_t next = 4;
  const bool lightAtCell = tk[2].text == "cell";
  if (lightAtCell) {
    if (tk.size() < 5) return ParseFailure{tk[2].column, "cell takes x and y"};
    int64_t cx, cy;
    if (auto f = Number(tk[3], 0, 31, cx, "cell x")) return f;
    if (auto f = Number(tk[4], 0, 31, cy, "cell y")) return f;
    l.x = static_cast<uint32_t>(CellCentre(static_cast<int32_t>(cx)));
    l.y = static_cast<uint32_t>(CellCentre(static_cast<int32_t>(cy)));
    next = 5;
  } else {
    // Light positions are unsigned 32-bit words in the record, so unlike an entity a light cannot
    // have a negative position.
    if (auto f = Number(tk[2], 0, 0xFFFFFFFFll, v, "x")) return f;
    l.x = static_cast<uint32_t>(v);
    if (auto f = Number(tk[3], 0, 0xFFFFFFFFll, v, "y")) return f;
    l.y = static_cast<uint32_t>(v);
  }
  Options o;
  if (auto f = SplitOptions(tk, next, o)) return f;
  // The defaults have to be in place before the options, since TakeU32 leaves a field alone when
  // its option is missing.
  l.radius = FieldDefault(kFieldLightRadius);
  l.baseIntensity = FieldDefault(kFieldLightIntensity);
  l.colour = FieldDefault(kFieldLightColour);
  if (auto f = TakeU32(o, "radius", l.radius)) return f;
  if (auto f = TakeU32(o, "intensity", l.baseIntensity)) return f;
  // The current intensity follows the base unless current= is given, so it is copied after
  // intensity= has been read.
  l.currentIntensity = l.baseIntensity;
  if (auto f = TakeU32(o, "current", l.currentIntensity)) return f;
  auto colour = o.values.find("colour");
  if (colour != o.values.end()) {
    Token t = colour->second;
    o.values.erase(colour);
    if (auto f = Colour(t, l.colour, true)) return f;
  }
  // A light is active unless the word inactive is given, which wins if both are present. active
  // itself changes nothing, but it has to be taken from o or Unused would refuse it.
  bool active, sight, flicker, inactive;
  TakeWord(o, "active", active);
  TakeWord(o, "sight", sight);
  TakeWord(o, "flicker", flicker);
  TakeWord(o, "inactive", inactive);
  l.flags = (inactive ? 0 : kLightActive) | (sight ? kLightNeedsSight : 0) | (flicker ? kLightFlicker : 0);
  // Replaces the flags made from the words as a whole, and can set bits for which there is no
  // word.
  if (auto f = TakeU32(o, "flags", l.flags)) return f;
  if (auto f = TakeU32(o, "fade-step", l.fadeStep)) return f;
  if (auto f = TakeU32(o, "reserved", l.reserved)) return f;
  if (auto f = Unused(o, {"radius", "intensity", "current", "colour", "flags", "fade-step", "reserved"},
                      {"active", "sight", "flicker", "inactive"}))
    return f;
  if (places_) {
    PlacedStatement st = lightAtCell ? Record(tk, &o, {{"type", 1}, {"x", 3}, {"y", 4}}) : Record(tk, &o, {{"type", 1}, {"x", 2}, {"y", 3}});
    // Without current= the value was copied from the intensity, so its place is that option, or
    // the whole statement if that is missing too.
    if (!st.fields.count("current")) st.fields["current"] = st.fields.count("intensity") ? st.fields["intensity"] : st.at;
    places_->lights.push_back(st);
  }
  d_.lights.push_back(l);
  return std::nullopt;
}

// Only collects what the lightmap statements ask for; the cells are written in Finish, when the
// default colour, the map and all lights are known.
std::optional<ParseFailure> Parser::LightmapStatement(const std::vector<Token>& tk) {
  const Token& head = tk[0];
  if (auto f = NeedVersion(head, 5)) return f;
  if (tk.size() == 2 && tk[1].text == "bake") {
    bake_ = true;
    return std::nullopt;
  }
  if (tk.size() == 2) {
    // A default colour is recorded as a rectangle over the whole map, like the cell statements.
    if (places_) places_->lightmap.push_back({Place(head.column), 0, 0, 31, 31});
    return Colour(tk[1], lightmapDefault_, true);
  }
  if (tk.size() != 4 && tk.size() != 6)
    return ParseFailure{head.column, "lightmap takes: a colour; X Y colour; X0 Y0 X1 Y1 colour; or bake"};
  int64_t c[4];
  // Leaves out the word lightmap and the colour at the end. 'lightmap 2 3 #808080' has 4 tokens,
  // so n is 2 and the rectangle is the single cell (2, 3); with 6 tokens n is 4 and both corners
  // are given.
  size_t n = tk.size() - 2;
  for (size_t i = 0; i < n; ++i)
    if (auto f = Number(tk[1 + i], 0, 31, c[i], "cell")) return f;
  CellColour cc;
  cc.x0 = static_cast<int>(c[0]);
  cc.y0 = static_cast<int>(c[1]);
  cc.x1 = static_cast<int>(n == 4 ? c[2] : c[0]);
  cc.y1 = static_cast<int>(n == 4 ? c[3] : c[1]);
  // Finish counts from the first corner up to the second, so reversed corners would paint nothing
  // without a word to the user.
  if (cc.x1 < cc.x0 || cc.y1 < cc.y0) return ParseFailure{tk[1].column, "the rectangle's first corner must be its top left"};
  if (auto f = Colour(tk.back(), cc.colour, true)) return f;
  cellColours_.push_back(cc);
  if (places_) places_->lightmap.push_back({Place(head.column), cc.x0, cc.y0, cc.x1, cc.y1});
  return std::nullopt;
}

// Completes the level once all lines are read. It fails only if the text ends inside the map, and
// its column 0 means that the failure belongs to no place on a line.
std::optional<ParseFailure> Parser::Finish() {
  if (inMap) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "the map has %d rows, it needs 32", mapRow);
    return ParseFailure{0, buf};
  }
  // The order counts: default colour first, then the cells and rectangles in source order, and the
  // baking last, working on the finished colours.
  for (uint32_t& c : d_.lightmap) c = lightmapDefault_;
  for (const CellColour& cc : cellColours_)
    for (int y = cc.y0; y <= cc.y1; ++y)
      for (int x = cc.x0; x <= cc.x1; ++x) d_.lightmap[CellIndex(x, y)] = cc.colour;
  if (bake_) BakeStaticLights(d_.map, d_.lights.data(), static_cast<int>(d_.lights.size()), d_.lightmap);
  return std::nullopt;
}

// ------------------------------------------------------------------ dumping

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}
std::string ColourText(uint32_t c) {
  char buf[16];
  // A value with its top byte in use needs all eight digits: 0x80FF0000 cannot be written as
  // #RRGGBB. Parser::Colour reads both forms.
  if (c > 0xFFFFFF) std::snprintf(buf, sizeof buf, "0x%08X", c);
  else std::snprintf(buf, sizeof buf, "#%06X", c);
  return buf;
}

// Windows-1251 bytes as the contents of a quoted UTF-8 string.
std::string QuoteWindows1251(const char* bytes, size_t n) {
  // The reverse of Tokenise and ToWindows1251 together: whatever is escaped here comes back as the
  // same byte.
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '"' || b == '\\') { out += '\\'; out += static_cast<char>(b); continue; }
    if (b == '\n') { out += "\\n"; continue; }
    // Control bytes are written as \xHH. This includes byte 1, which Tokenise refuses when it
    // stands unescaped in a string.
    if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
      continue;
    }
    if (b < 0x80) { out += static_cast<char>(b); continue; }
    const uint32_t cp = text1251::ToCodePoint(b);
    // A byte that has no character in the code page cannot become UTF-8 and is written as \xHH
    // too.
    if (cp == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
      continue;
    }
    // Three bytes are enough, as no character of Windows-1251 lies above U+FFFF.
    char utf8[3];
    out.append(utf8, text1251::EncodeUtf8(cp, utf8));
  }
  return out + "\"";
}

// A fixed zero-terminated field as a string plus its pad= and unterminated words.
std::string FixedFieldText(const char* field, size_t size) {
  size_t len = 0;
  while (len < size && field[len] != 0) ++len;
  std::string out = QuoteWindows1251(field, len);
  // The string fills the field, so there is no terminator and no room for padding.
  if (len == size) return out + " unterminated";
  // Trailing zeros are dropped, because FixedString fills the field with zeros anyway. In an
  // 8-byte field with a, b, 0, 0, 7, 0, 0, 0, len is 2 and end is 5, so bytes 3 and 4 are written
  // as pad=0007.
  size_t end = size;
  while (end > len + 1 && field[end - 1] == 0) --end;
  if (end > len + 1) {
    out += " pad=";
    for (size_t i = len + 1; i < end; ++i) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(field[i]));
      out += buf;
    }
  }
  return out;
}

}  // namespace

// Gives messages the same kind word that a dump would use for the entity.
const char* EntityKindWord(uint32_t texture, uint32_t behaviour) { return KindForDump(texture, behaviour).name; }

// Splits one line by the parser's own rules without looking at its meaning. The words are as
// written, with escapes left in and comments left out. error.line is 0 because the caller alone
// knows the line number, and words stays empty on failure.
bool SplitSourceLine(const std::string& line, std::vector<SourceWord>& words, LevelSourceError& error) {
  std::vector<Token> tokens;
  words.clear();
  if (auto failure = Tokenise(line, tokens)) {
    error.line = 0;
    error.column = failure->column;
    error.message = failure->message;
    return false;
  }
  for (const Token& t : tokens) words.push_back({t.raw, t.isString, t.column});
  return true;
}

// Runs the source through the parser line by line and stops at the first failure. bytes is written
// only on success. places is cleared at the start and may be partly filled after a failure.
bool ParseLevelSource(const std::string& text, std::vector<uint8_t>& bytes, LevelSourceError& error,
                      LevelSourcePlaces* places) {
  LevelData d;
  if (places) *places = LevelSourcePlaces();
  Parser parser(d, places);
  size_t pos = 0;
  int lineNo = 0;
  // The loop also takes the piece after the last line break, so an empty text is one empty line,
  // and a text that ends in a line break has an empty last line that counts in lineNo.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    parser.lineNumber = lineNo;
    std::optional<ParseFailure> failure;
    if (parser.inMap) {
      failure = parser.MapLine(line);
    } else {
      std::vector<Token> tokens;
      failure = Tokenise(line, tokens);
      if (!failure && !tokens.empty()) failure = parser.Statement(tokens);
    }
    if (failure) {
      error.line = lineNo;
      error.column = failure->column;
      error.message = failure->message;
      return false;
    }
  }
  if (auto failure = parser.Finish()) {
    error.line = failure->column == 0 ? lineNo : lineNo;
    error.column = 1;
    error.message = failure->message;
    return false;
  }
  if (places) places->end = SourcePlace{lineNo, 1};
  bytes = Serialise(d);
  return true;
}

// Falls back to the start of the statement for a field that was not written out, so a finding
// about a default value still points at the right line.
SourcePlace LevelSourcePlaces::Statement::Field(const std::string& name) const {
  auto it = fields.find(name);
  return it == fields.end() ? at : it->second;
}

namespace {

// ---- the dump, one section of the level at a time

// version, start, colours, the header fields the version ignores, scene flags.
bool DumpHeader(const LevelFileView& v, std::string& s, std::string& error) {
  // Writes the version first, because the parser accepts it only as the first statement.
  const LevelHeader& h = v.header;
  s += "# Level source written by murok-level dump.\n";
  s += "version " + std::to_string(v.version) + "\n";
  s += "start " + std::to_string(h.startX) + " " + std::to_string(h.startY) + " " + std::to_string(h.startAngle) + "\n";
  s += "ceiling " + ColourText(h.ceilingColour) + "\n";
  s += "floor " + ColourText(h.floorColour) + "\n";
  // The same limits as in the parser's header statement. Only values other than 0 are written, as
  // the parser starts these fields at 0.
  struct RawField { const char* key; uint16_t value; uint32_t below; };
  const RawField raws[] = {{"portals", h.portalCount, 2},   {"events", h.sceneEventCount, 4},
                           {"texts", h.sceneTextCount, 4},  {"scene-flags", h.sceneFlags, 4},
                           {"lights", h.lightCount, 5},     {"reserved", h.reserved, 5}};
  std::string raw;
  for (const RawField& r : raws)
    if (v.version < r.below && r.value != 0) raw += std::string(" ") + r.key + "=" + std::to_string(r.value);
  if (!raw.empty()) s += "header" + raw + "\n";
  if (v.version >= 4) {
    // Refuses the file rather than losing bits, since the scene statement can express only 0 and
    // 1.
    if (h.sceneFlags > 1) {
      error = "scene flags other than 0 and 1 have no text form";
      return false;
    }
    s += std::string("scene ") + (h.sceneFlags ? "autostart" : "manual") + "\n";
  }
  return true;
}

// Writes the 32 rows right after the word map, with no blank line between, because MapLine would
// count that as a row. A failure leaves the rows so far in s, which DumpLevelFile then throws
// away.
bool DumpMap(const LevelFileView& v, std::string& s, std::string& error) {
  s += "\nmap\n";
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t c = v.map[CellIndex(x, y)];
      if (c > 15) {
        error = "map cell " + std::to_string(x) + "," + std::to_string(y) + " holds code " + std::to_string(c) +
                ", above 15";
        return false;
      }
      s += kTileLegend[c];
    }
    s += "\n";
  }
  s += "\n";
  return true;
}

bool DumpEntities(const LevelFileView& v, std::string& s, std::string& error) {
  for (size_t i = 0; i < v.entities.size(); ++i) {
    const EntityRecord& e = v.entities[i];
    // Options are written only where the record differs from this kind. What the parser starts
    // from is therefore the same table entry, and the options bring back the rest.
    const EntityKindInfo& k = KindForDump(e.texture, e.behaviour);
    const int32_t x = v.EntityX(i), y = v.EntityY(i);
    std::string extra;
    if (v.version == 1) {
      // Version 1 stores 16.16 positions; the fraction is kept as an option.
      if (e.x & 0xFFFF) extra += " frac-x=" + std::to_string(e.x & 0xFFFF);
      if (e.y & 0xFFFF) extra += " frac-y=" + std::to_string(e.y & 0xFFFF);
    }
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
      error = "entity " + std::to_string(i) + ": position out of range";
      return false;
    }
    s += std::string("entity ") + k.name + " " + std::to_string(x) + " " + std::to_string(y);
    if (e.texture != k.texture) s += " texture=" + std::to_string(e.texture);
    if (e.scale != 0) s += " scale=" + Hex(e.scale);
    // The whole word is written, not health, speed and sight, so that no bit depends on how the
    // parser rebuilds it from those options.
    if (e.behaviour != k.sourceBehaviour) s += " behaviour=" + Hex(e.behaviour);
    if (e.distanceSq != 0) s += " distance=" + std::to_string(e.distanceSq);
    s += extra + "\n";
  }
  if (!v.entities.empty()) s += "\n";
  return true;
}

void DumpPortals(const LevelFileView& v, std::string& s) {
  char buf[64];
  for (const PortalRecord& r : v.portals) {
    std::snprintf(buf, sizeof buf, "portal %u %u ", r.cellX, r.cellY);
    // The name's pad= or unterminated word is an option: it goes after the
    // positional "to DX DY", where the parser looks for options.
    const std::string name = FixedFieldText(r.targetName, sizeof r.targetName);
    // The last quote is the closing one, since neither hex digits nor the word unterminated
    // contain any. '"a.dat" pad=07' is split there and becomes 'portal 3 4 "a.dat" to 5 6 angle=0
    // pad=07'.
    const size_t closingQuote = name.rfind('"');
    s += buf + name.substr(0, closingQuote + 1);
    std::snprintf(buf, sizeof buf, " to %u %u angle=%u", r.destX, r.destY, r.destAngle);
    s += buf + name.substr(closingQuote + 1);
    if (r.fade == 1) s += " fade";
    else if (r.fade != 0) s += " fade-flag=" + std::to_string(r.fade);
    if (r.reserved) s += " reserved=" + std::to_string(r.reserved);
    s += "\n";
  }
  if (!v.portals.empty()) s += "\n";
}

// One scene event, its text arguments by the names the texts are dumped with.
std::string EventText(const SceneEvent& e, size_t textCount) {
  std::string s = "event " + std::to_string(e.tick) + " ";
  uint32_t used = 0;  // bit mask of the arguments the action shows
  // An index within the texts becomes the name DumpScene gives that text; any other is written as
  // a number, which TextIndex accepts.
  auto textRef = [&](uint32_t a) { return a < textCount ? "t" + std::to_string(a) : std::to_string(a); };
  switch (e.opcode) {
    case kSceneEnd: s += "end"; break;
    case kSceneWait: s += "wait " + std::to_string(e.a1); used = 1; break;
    case kSceneMoveCamera:
      s += "move " + std::to_string(e.a1) + " " + std::to_string(e.a2) + " " + std::to_string(e.a3);
      used = 7;
      break;
    case kSceneTurnCamera: s += "turn " + std::to_string(e.a1) + " " + std::to_string(e.a2); used = 3; break;
    case kSceneShowText: s += "show " + textRef(e.a1) + " " + std::to_string(e.a2); used = 3; break;
    case kSceneHideText: s += "hide"; break;
    case kScenePlaySound:
      s += "sound " + (e.a1 == 0xFFFFFFFF ? std::string("stop") : textRef(e.a1));
      if (e.flag == 1) s += " loop";
      used = 1;
      break;
    case kSceneFade: s += "fade " + std::to_string(e.a1) + " " + std::to_string(e.a2); used = 3; break;
    case kSceneUsePortal: s += "portal " + std::to_string(e.a1); used = 1; break;
    default: s += "op" + std::to_string(e.opcode); break;
  }
  // The word loop already states a flag of 1 for a sound event. For other actions or values flag=
  // is needed.
  const bool flagShown = e.opcode == kScenePlaySound && e.flag == 1;
  if (e.flag != 0 && !flagShown) s += " flag=" + std::to_string(e.flag);
  // Arguments that the action does not show are written as options when they are not 0. For wait,
  // used is 1, so an a2 of 5 gives 'wait 60 a2=5'; for move, used is 7 and nothing is added.
  const uint32_t args[3] = {e.a1, e.a2, e.a3};
  for (int a = 0; a < 3; ++a)
    if (!(used & (1u << a)) && args[a] != 0) s += " a" + std::to_string(a + 1) + "=" + std::to_string(args[a]);
  return s;
}

// The texts (named t0, t1, ...) and then the events that refer to them.
void DumpScene(const LevelFileView& v, std::string& s) {
  // Texts come before the events, since the parser resolves a name only if its text has been
  // declared.
  for (size_t i = 0; i < v.texts.size(); ++i)
    s += "text t" + std::to_string(i) + " " + FixedFieldText(v.texts[i].bytes, sizeof v.texts[i].bytes) + "\n";
  for (const SceneEvent& e : v.events) s += EventText(e, v.texts.size()) + "\n";
  if (!v.events.empty() || !v.texts.empty()) s += "\n";
}

std::string LightText(const LightRecord& l) {
  // Used when the type has no name; LightStatement reads the number after the word type.
  std::string type = "type" + std::to_string(l.type);
  if (const LightTypeInfo* t = FindLightType(l.type)) type = t->name;
  std::string s = "light " + type + " " + std::to_string(l.x) + " " + std::to_string(l.y) +
                  " radius=" + std::to_string(l.radius) + " intensity=" + std::to_string(l.baseIntensity);
  // Left out when equal, because the parser copies the intensity into it.
  if (l.currentIntensity != l.baseIntensity) s += " current=" + std::to_string(l.currentIntensity);
  s += " colour=" + ColourText(l.colour);
  // The words sight and flicker imply an active light. If the active bit is missing or a higher
  // bit is set, the number is written instead, as the words could not give the same value.
  if (l.flags > 7 || !(l.flags & kLightActive)) {
    s += " flags=" + std::to_string(l.flags);
  } else {
    if (l.flags & kLightNeedsSight) s += " sight";
    if (l.flags & kLightFlicker) s += " flicker";
  }
  if (l.fadeStep) s += " fade-step=" + std::to_string(l.fadeStep);
  if (l.reserved) s += " reserved=" + std::to_string(l.reserved);
  return s;
}

// The lighting header, the lights, and the lightmap as its most common
// colour with every other cell listed.
void DumpLighting(const LevelFileView& v, std::string& s) {
  if (!v.hasLighting) return;
  const LightingHeader& lh = v.lighting;
  s += "lighting mode=" + (lh.mode < kLightingModeCount ? std::string(kModeNames[lh.mode]) : std::to_string(lh.mode)) +
       " ambient=" + std::to_string(lh.ambient) + " flashlight=" +
       (lh.flashlightOn == 1 ? std::string("on") : lh.flashlightOn == 0 ? std::string("off") : std::to_string(lh.flashlightOn)) +
       " range=" + std::to_string(lh.flashlightRange) + " intensity=" + std::to_string(lh.flashlightIntensity) +
       " cone=" + std::to_string(lh.flashlightCone);
  if (lh.formatWord != 1) s += " format=" + std::to_string(lh.formatWord);
  if (lh.reserved != 0) s += " reserved=" + std::to_string(lh.reserved);
  s += "\n";
  for (const LightRecord& l : v.lights) s += LightText(l) + "\n";
  std::map<uint32_t, int> counts;
  for (uint32_t c : v.lightmap) counts[c]++;
  // Starts from the first cell's colour, which is already a key, so the lookups in the loop add
  // nothing to the map. Only a larger count replaces it: in a tie the first cell's colour stays,
  // or else the lowest colour value wins.
  uint32_t common = v.lightmap[0];
  for (const auto& [c, n] : counts)
    if (n > counts[common]) common = c;
  s += "lightmap " + ColourText(common) + "\n";
  for (int i = 0; i < 1024; ++i)
    if (v.lightmap[i] != common)
      s += "lightmap " + std::to_string(i % 32) + " " + std::to_string(i / 32) + " " + ColourText(v.lightmap[i]) + "\n";
}

}  // namespace

// Builds the text in s and hands it over only when all sections have succeeded, so out is
// unchanged on failure. The lightmap is written as plain colours, never as 'lightmap bake', so
// building the dump does not bake the lights a second time.
bool DumpLevelFile(const std::vector<uint8_t>& bytes, std::string& out, std::string& error) {
  LevelFileView view;
  if (!ReadLevelFileView(bytes, view, error)) return false;
  std::string s;
  if (!DumpHeader(view, s, error) || !DumpMap(view, s, error) || !DumpEntities(view, s, error)) return false;
  DumpPortals(view, s);
  DumpScene(view, s);
  DumpLighting(view, s);
  out = s;
  return true;
}
