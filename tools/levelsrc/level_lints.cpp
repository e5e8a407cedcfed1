/*
 * Looks for mistakes in a level that the engine accepts and reports them as warnings.
 * AddLintFindings runs five checks in turn over one LevelFileView; they share a Warnings object,
 * which appends to the caller's list and looks up source places when there are some. The portal
 * and reachability checks also read other level files in the output folder, and the darkness check
 * has the engine render the level from its bytes. SubtitleProblem needs no level at all and works
 * on a single text.
 */
#include "tools/levelsrc/level_lints.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/text1251.h"
#include "scene/scene_presentation.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/engine_load.h"
#include "tools/levelsrc/level_folder.h"
#include "world/level_fields.h"
#include "world/grid_units.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace fs = std::filesystem;

namespace {

std::string CellText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
std::string TileText(uint8_t code) {
  // The remainder keeps the index inside kTiles: a code past the table is described as the tile it
  // wraps to.
  const TileInfo& t = kTiles[code % kTileCodeCount];
  return std::string("'") + t.sourceChar + "' (" + t.name + ")";
}
// Windows-1251 bytes of a text as UTF-8, for messages.
std::string Utf8(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const uint32_t cp = text1251::ToCodePoint(static_cast<uint8_t>(c));
    char utf8[4];
    if (cp) out.append(utf8, text1251::EncodeUtf8(cp, utf8));
    else out += '?';
  }
  return out;
}

// Adds warnings to the list, with the places of the source when known.
struct Warnings {
  const LevelCheckOptions& options;
  std::vector<LevelFinding>& out;

  // The returned reference points into out and is good only until the next Add, so callers fill in
  // the cell at once.
  LevelFinding& Add(FindingSubject subject, int index, SourcePlace place, std::string message) {
    LevelFinding f;
    f.severity = FindingSeverity::kWarning;
    f.subject = subject;
    f.index = index;
    f.place = place;
    f.message = std::move(message);
    out.push_back(f);
    return out.back();
  }
  // list selects one statement list of LevelSourcePlaces by member pointer, and i is the record's
  // index in the level, which the parser keeps equal to the statement's index. Null when there are
  // no source places or the list is too short.
  const LevelSourcePlaces::Statement* Statement(const std::vector<LevelSourcePlaces::Statement> LevelSourcePlaces::*list,
                                                size_t i) const {
    if (!options.places) return nullptr;
    const auto& v = options.places->*list;
    return i < v.size() ? &v[i] : nullptr;
  }
  SourcePlace Field(const std::vector<LevelSourcePlaces::Statement> LevelSourcePlaces::*list, size_t i,
                    const char* field) const {
    // Without a statement the place is empty; a statement that lacks the field answers with its
    // own place.
    const auto* st = Statement(list, i);
    return st ? st->Field(field) : SourcePlace{};
  }
  SourcePlace Cell(int index) const { return options.places ? options.places->cells[index] : SourcePlace{}; }
};

// ---- entities in walls -------------------------------------------------------

void LintEntities(const LevelFileView& v, Warnings& w) {
  for (size_t i = 0; i < v.entities.size(); ++i) {
    const EntityRecord& e = v.entities[i];
    if (e.texture == 0) continue;  // removed: the game never looks at it
    const int32_t x = v.EntityX(i), y = v.EntityY(i);
    const int cx = CellOf(x), cy = CellOf(y);
    const uint8_t code = v.map[CellIndex(cx, cy)];
    if (!IsBlocking(code)) continue;
    std::string m = "entity " + std::to_string(i) + " (" + EntityKindWord(e.texture, e.behaviour) + ") at " +
                    std::to_string(x) + ", " + std::to_string(y) + " is inside cell " + CellText(cx, cy) +
                    ", which holds " + TileText(code);
    // Both coordinates below 32 look like cell numbers written where world units belong. 'entity
    // enemy 5 7' lands in cell (0, 0), since a cell is 64 units wide, and the message then
    // suggests 'cell 5 7'.
    if (x < 32 && y < 32)
      m += "; positions are world units, 64 a cell: write 'cell " + std::to_string(x) + " " + std::to_string(y) +
           "' for the centre of cell " + CellText(x, y);
    LevelFinding& f = w.Add(FindingSubject::kEntity, static_cast<int>(i), w.Field(&LevelSourcePlaces::entities, i, "x"), m);
    f.cellX = cx;
    f.cellY = cy;
  }
}

// ---- portals -------------------------------------------------------------------

std::string PortalTarget(const PortalRecord& p) {
  // A name that fills the whole field has no closing zero, so the length is bounded by the field.
  return std::string(p.targetName, strnlen(p.targetName, sizeof p.targetName));
}

// Checks each portal's own cell first and then its target. The target needs the output folder, so
// without one only the first check runs.
void LintPortals(const LevelFileView& v, Warnings& w) {
  const std::string& folder = w.options.outputFolder;
  for (size_t i = 0; i < v.portals.size(); ++i) {
    const PortalRecord& p = v.portals[i];
    const std::string name = PortalTarget(p);
    const std::string head = "portal " + std::to_string(i) + ": ";
    if (v.map[CellIndex(p.cellX, p.cellY)] == kTileEmpty) {
      LevelFinding& f = w.Add(FindingSubject::kPortal, static_cast<int>(i), w.Field(&LevelSourcePlaces::portals, i, "x"),
                              head + "cell " + CellText(p.cellX, p.cellY) +
                                  " is empty ('.'): the portal is an invisible trigger; put 'P' on the map to show it");
      f.cellX = p.cellX;
      f.cellY = p.cellY;
    }
    if (folder.empty()) continue;
    const std::string path = FindInFolder(folder, name);
    if (path.empty()) {
      w.Add(FindingSubject::kPortal, static_cast<int>(i), w.Field(&LevelSourcePlaces::portals, i, "target"),
            head + "target \"" + name + "\" is not in " + folder + " (the game looks for it beside this level)");
      continue;
    }
    std::string reason;
    // The target is tried at this portal's arrival cell and angle, not at its own start: a level
    // can load from its start and still refuse this way in.
    if (EngineAcceptsLevelFile(path, p.destX, p.destY, p.destAngle, reason)) continue;
    std::string m;
    // rfind at position 0 tests for a prefix. The match depends on the engine's wording; any other
    // reason gets the general message below.
    if (reason.rfind("start: cell is not", 0) == 0)
      m = head + "destination cell " + CellText(p.destX, p.destY) + " of " + name +
          " is not open (not '.', 'd' or 'P'): the game cannot load the level there";
    else
      m = head + "the game cannot load " + name + " at cell " + CellText(p.destX, p.destY) + ": " + reason;
    w.Add(FindingSubject::kPortal, static_cast<int>(i), w.Field(&LevelSourcePlaces::portals, i, "dest-x"), m);
  }
}

// ---- reachability --------------------------------------------------------------

// Cells the player can stand on or pass; doors count as passable, since
// every door opens without a key.
bool Walkable(uint8_t code) {
  const TileRole role = kTiles[code % kTileCodeCount].role;
  return role != kRoleWall && role != kRoleGlass;
}

// Arrival cells of the portals of the other levels in the folder that lead
// into fileName: ways into this level besides its start.
std::vector<int> ArrivalsFromOtherLevels(const LevelCheckOptions& o) {
  std::vector<int> cells;
  if (o.outputFolder.empty() || o.fileName.empty()) return cells;
  const std::string self = LowerAscii(o.fileName);
  std::error_code ec;
  // Errors go to ec instead of being thrown. A folder that cannot be opened gives no cells, and a
  // failing step ends the loop with the cells found so far.
  for (fs::directory_iterator it(o.outputFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = LowerAscii(it->path().filename().string());
    if (file == self || file.size() < 4 || file.substr(file.size() - 4) != ".dat") continue;
    std::vector<uint8_t> bytes;
    LevelFileView other;
    std::string error;
    // A file that cannot be read or has a broken layout counts as no way in and is passed over
    // without a warning.
    if (ReadInputFile(it->path().string(), kMaxLevelFileBytes, bytes, error) != ReadOutcome::kRead ||
        !ReadLevelFileView(bytes, other, error))
      continue;
    // Names are compared in lower case because the game ignores their case. Destinations outside
    // the 32 by 32 map are dropped, as they would give an index outside the arrays of
    // LintReachability.
    for (const PortalRecord& p : other.portals)
      if (LowerAscii(PortalTarget(p)) == self && p.destX < 32 && p.destY < 32) cells.push_back(CellIndex(p.destX, p.destY));
  }
  return cells;
}

// Works in two passes with the same flood. The first starts from the level's start and the arrival
// cells and marks what the player can reach. The second starts from each walkable cell still
// unmarked, collects its region and reports it. A non-null region is what tells flood that it is
// in the second pass, where portal cells do not stop it.
void LintReachability(const LevelFileView& v, Warnings& w) {
  bool reached[1024] = {};
  std::vector<int> stack = ArrivalsFromOtherLevels(w.options);
  stack.push_back(CellIndex(v.header.startX, v.header.startY));
  // Remembers the starting cells. One of them may be a portal cell, and flood must still spread
  // from it, or a player who arrives on a portal would seem shut in.
  bool seed[1024] = {};
  for (int c : stack) reached[c] = seed[c] = true;
  auto flood = [&](bool* seen, std::vector<int>& todo, std::vector<int>* region) {
    while (!todo.empty()) {
      const int c = todo.back();
      todo.pop_back();
      if (region) region->push_back(c);
      // A portal cell is a way out, not a way through.
      if (v.map[c] == kTilePortal && !region && !seed[c]) continue;
      const int x = c % 32, y = c / 32;
      const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] > 31 || n[1] < 0 || n[1] > 31) continue;
        const int k = CellIndex(n[0], n[1]);
        if (seen[k] || !Walkable(v.map[k])) continue;
        seen[k] = true;
        todo.push_back(k);
      }
    }
  };
  flood(reached, stack, nullptr);
  // Each part the player cannot get to is one warning, at its first cell.
  bool grouped[1024];
  // grouped starts from the reached cells and gains each region as it is found, so a region is
  // reported once, at its lowest index. Index 33, for example, is cell (1, 1).
  std::copy(std::begin(reached), std::end(reached), grouped);
  for (int c = 0; c < 1024; ++c) {
    if (grouped[c] || !Walkable(v.map[c])) continue;
    std::vector<int> todo = {c}, region;
    // flood marks only the neighbours it adds, so the first cell has to be marked here or it would
    // be counted twice.
    grouped[c] = true;
    flood(grouped, todo, &region);
    const int x = c % 32, y = c / 32;
    std::string m = std::to_string(region.size()) + (region.size() == 1 ? " open cell" : " open cells") +
                    " from " + CellText(x, y) + " on cannot be reached from the start";
    // Entities with texture 0 are removed ones and are not counted.
    size_t things = 0;
    for (size_t i = 0; i < v.entities.size(); ++i)
      if (v.entities[i].texture != 0 &&
          std::find(region.begin(), region.end(), CellIndex(CellOf(v.EntityX(i)), CellOf(v.EntityY(i)))) != region.end())
        ++things;
    if (things) m += " (with " + std::to_string(things) + (things == 1 ? " entity)" : " entities)");
    LevelFinding& f = w.Add(FindingSubject::kCell, c, w.Cell(c), m);
    f.cellX = x;
    f.cellY = y;
  }
}

// ---- subtitles -----------------------------------------------------------------

void LintSubtitles(const LevelFileView& v, Warnings& w) {
  // Several events may show the same text; done keeps it to one warning.
  std::vector<bool> done(v.texts.size());
  for (const SceneEvent& e : v.events) {
    // Opcode 4 shows the text whose index is in a1. An index past the texts is skipped, which also
    // keeps the access to done in range.
    if (e.opcode != 4 || e.a1 >= v.texts.size() || done[e.a1]) continue;
    done[e.a1] = true;
    const SceneText& t = v.texts[e.a1];
    const std::string problem = SubtitleProblem(std::string(t.bytes, strnlen(t.bytes, sizeof t.bytes)));
    if (problem.empty()) continue;
    std::string name = "scene text " + std::to_string(e.a1);
    if (w.options.places && e.a1 < w.options.places->textNames.size()) name = "text " + w.options.places->textNames[e.a1];
    w.Add(FindingSubject::kSceneText, static_cast<int>(e.a1), w.Field(&LevelSourcePlaces::texts, e.a1, "string"),
          name + ": " + problem);
  }
}

// ---- darkness ------------------------------------------------------------------

void LintDarkness(const std::vector<uint8_t>& bytes, const LevelFileView& v, Warnings& w) {
  if (!w.options.measureDarkness || v.lighting.mode == 0) return;  // unlit levels are drawn with fixed shading
  std::string pack = w.options.texturePack;
  // When no pack is named, the one in the output folder's textures directory is used if it exists;
  // otherwise pack stays empty.
  if (pack.empty() && !w.options.outputFolder.empty()) {
    const fs::path p = fs::path(w.options.outputFolder) / "textures" / "texturepack.bin";
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) pack = p.string();
  }
  int brightness = 0;
  // When the engine does not load the level nothing was measured, so that gives no warning.
  if (!MeasureNearWallBrightness(bytes, pack, brightness) || brightness >= kSeenBrightness) return;
  SourcePlace place = w.options.places ? w.options.places->lighting.Field("mode") : SourcePlace{};
  if (place.line == 0 && w.options.places) place = w.options.places->start.at;
  w.Add(FindingSubject::kLighting, -1, place,
        std::string("the level is too dark to see in its lighting mode ") + kLightingModeNames[v.lighting.mode] +
            ": walls within two cells of the start reach a brightness of " + std::to_string(brightness) +
            " of 255 (" + std::to_string(kSeenBrightness) +
            " or more can be seen); brighten the lightmap or add lights");
}

}  // namespace

std::string SubtitleProblem(const std::string& text) {
  // Every line the scene presentation would lay out, also past the third.
  const char* t = text.c_str();
  std::vector<std::string> lines;
  std::string cut;
  int32_t pos = 0;
  while (t[pos] != 0) {
    char line[kSubtitleLineBytes + 2];
    const int32_t start = pos;
    const int32_t n = LayOutSubtitleLine(t, &pos, line);
    // LayOutSubtitleLine moves pos past the line it lays out, and the loop ends when pos reaches
    // the closing zero.
    lines.emplace_back(line, n);
    // A full line that did not end at a line break wraps; between two
    // letters it cuts a word.
    const bool wrapped = n == kSubtitleLineBytes && pos == start + n && t[pos] != 0;
    if (wrapped && cut.empty() && line[n - 1] != ' ' && t[pos] != ' ' && t[pos] != '\n') {
      // Widens the break to the whole word. If "station" begins at byte 35 of a text without line
      // breaks, the first 38 bytes end after "sta": pos is 38, a goes back to 35 and b on to 42.
      // Only the first broken word is kept.
      int32_t a = pos - 1, b = pos;
      while (a > 0 && t[a - 1] != ' ' && t[a - 1] != '\n') --a;
      while (t[b] != 0 && t[b] != ' ' && t[b] != '\n') ++b;
      cut.assign(t + a, b - a);
    }
  }
  std::string problem;
  if (!SubtitleShownWhole(t)) {
    std::string lost;
    // lines counts from 0, so with three lines shown the lost text begins at lines[3]; the parts
    // are joined with " / ".
    for (size_t i = kSubtitleLines; i < lines.size(); ++i) lost += (i > kSubtitleLines ? " / " : "") + lines[i];
    problem = "the subtitle takes " + std::to_string(lines.size()) + " lines on screen and only " +
              std::to_string(kSubtitleLines) + " are shown; never shown: \"" + Utf8(lost) + "\"";
  }
  if (!cut.empty()) {
    if (!problem.empty()) problem += "; ";
    problem += "a line longer than " + std::to_string(kSubtitleLineBytes) +
               " bytes is broken inside the word \"" + Utf8(cut) + "\" (put \\n between words)";
  }
  return problem;
}

void AddLintFindings(const std::vector<uint8_t>& bytes, const LevelFileView& view, const LevelCheckOptions& options,
                     std::vector<LevelFinding>& out) {
  // w refers to options and out, so both must outlive the checks. Findings already in out are
  // kept.
  Warnings w{options, out};
  LintEntities(view, w);
  LintPortals(view, w);
  LintReachability(view, w);
  LintSubtitles(view, w);
  LintDarkness(bytes, view, w);
}
