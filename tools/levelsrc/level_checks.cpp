// The loader's rejection in the source's terms, then the warnings.
#include "tools/levelsrc/level_checks.h"

#include <cstdlib>
#include <cstring>

#include "tools/levelsrc/engine_load.h"
#include "tools/levelsrc/level_file_view.h"
#include "tools/levelsrc/level_lints.h"
#include "world/tile_codes.h"

namespace {

// Which word of a statement a broken rule is about: the first entry whose
// words appear in the rule wins; "" is the statement itself.
struct RuleField {
  // Matched as a substring of the loader's wording. If that wording changes, the phrase here must
  // follow, or the finding falls through to a later entry or to the statement as a whole.
  const char* words;
  const char* field;
};

const RuleField kStartFields[] = {{"start cell x", "x"}, {"start cell y", "y"}, {"angle", "angle"}, {"", "x"}};
const RuleField kLightingFields[] = {
    {"mode", "mode"},         {"ambient", "ambient"},       {"flashlight on", "flashlight"},
    {"range", "range"},       {"flashlight intensity", "intensity"}, {"cone", "cone"},
    {"format", "format"},     {"reserved", "reserved"}};
const RuleField kLightFields[] = {{"x not", "x"},           {"y not", "y"},         {"radius", "radius"},
                                  {"base intensity", "intensity"}, {"current", "current"}, {"type", "type"},
                                  {"flags", "flags"},       {"colour", "colour"}};
const RuleField kEntityFields[] = {{"x outside", "x"}, {"y outside", "y"}, {"texture", "texture"}, {"scale", "scale"}};
const RuleField kPortalFields[] = {{"destination cell", "dest-x"}, {"destination angle", "angle"},
                                   {"fade flag", "fade-flag"},     {"target name", "target"},
                                   {"", "x"}};
// Order matters where a rule could contain two of these phrases: the short ones such as "flag" and
// "angle" win over the entries after them.
const RuleField kEventFields[] = {
    {"tick smaller", "tick"},        {"opcode", "action"},        {"flag", "flag"},
    {"end event", ""},               {"wait", "a1"},              {"camera position", "a1"},
    {"move above", "a3"},            {"angle", "a1"},             {"turn above", "a2"},
    {"subtitle text index", "a1"},   {"subtitle above", "a2"},    {"sound", "a1"},
    {"fade level", "a1"},            {"fade above", "a2"},        {"portal index", "a1"},
    {"tick plus duration", "tick"}};

// Turns a rule into a place in the source by walking the table from the top. N is deduced from the
// array, so a table can grow without a separate count. A rule that no entry matches gives the
// statement's own place.
template <size_t N>
SourcePlace FieldFor(const LevelSourcePlaces::Statement& st, const std::string& rule, const RuleField (&table)[N]) {
  for (const RuleField& r : table) {
    if (rule.find(r.words) == std::string::npos) continue;
    if (!*r.field) return st.at;
    // A fade written as the bare word has no fade-flag= option.
    if (!std::strcmp(r.field, "fade-flag") && !st.fields.count("fade-flag")) return st.Field("fade");
    return st.Field(r.field);
  }
  return st.at;
}

// Bounds-checked lookup that gives null for -1 (no index in the reason) and for an index past the
// end, as happens when no source places were given. The pointer leads into the vector and lasts
// only while that is unchanged.
template <typename T>
const T* At(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[i] : nullptr;
}

std::string CellText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The range test guards the kTiles lookup; a code outside the table is shown as a bare number.
std::string TileText(uint8_t code) {
  return code < kTileCodeCount ? std::string("'") + kTiles[code].sourceChar + "' (" + kTiles[code].name + ")"
                               : "code " + std::to_string(code);
}

// The loader's reason, split into its section ("portal"), record index and rule.
struct Reason {
  std::string section;
  int index = -1;
  std::string rule;
};

// "portal 2: destination cell outside the grid" becomes section "portal", index 2 and the text
// after the colon. In a section like "lighting header" the last word is no number, so the section
// stays whole and the index stays -1.
Reason SplitReason(const std::string& text) {
  Reason r;
  // Only the first ": " splits, so later colons remain part of the rule.
  const size_t colon = text.find(": ");
  if (colon == std::string::npos) {
    r.rule = text;
    return r;
  }
  r.section = text.substr(0, colon);
  r.rule = text.substr(colon + 2);
  const size_t space = r.section.rfind(' ');
  if (space != std::string::npos) {
    char* end = nullptr;
    const long index = std::strtol(r.section.c_str() + space + 1, &end, 10);
    // The whole tail after the space must be a number. The check comes before the resize because
    // end points into the section's own buffer.
    if (*end == 0 && end != r.section.c_str() + space + 1) {
      r.index = static_cast<int>(index);
      r.section.resize(space);
    }
  }
  return r;
}

// The loader's rejection as a finding: the source's place, the subject, and
// the values at stake added to the loader's wording.
LevelFinding RejectionFinding(const std::string& reasonText, const LevelFileView& v, const LevelSourcePlaces* places) {
  const Reason r = SplitReason(reasonText);
  LevelFinding f;
  f.severity = FindingSeverity::kError;
  f.message = reasonText;
  f.index = r.index;
  static const LevelSourcePlaces kNoPlaces;
  const LevelSourcePlaces& pl = places ? *places : kNoPlaces;
  const uint32_t sx = v.header.startX, sy = v.header.startY;
  // A start rule can arrive under "header" or under "start". This branch shows the raw numbers and
  // looks up no tile; the next one also names the cell and its tile.
  if (r.section == "header" && r.rule.find("start") != std::string::npos) {
    f.subject = FindingSubject::kStart;
    f.place = FieldFor(pl.start, r.rule, kStartFields);
    f.message += ": start " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(v.header.startAngle);
  } else if (r.section == "start") {
    f.subject = FindingSubject::kStart;
    f.place = FieldFor(pl.start, r.rule, kStartFields);
    // The coordinates come straight from the file and are unsigned, so this one upper bound each
    // keeps the map lookup inside the 32x32 grid.
    if (sx < 32 && sy < 32) {
      f.cellX = static_cast<int>(sx);
      f.cellY = static_cast<int>(sy);
      f.message += ": cell " + CellText(f.cellX, f.cellY) + " holds " + TileText(v.map[CellIndex(static_cast<int32_t>(sx), static_cast<int32_t>(sy))]);
    }
  } else if (r.section == "lighting header") {
    f.subject = FindingSubject::kLighting;
    f.place = FieldFor(pl.lighting, r.rule, kLightingFields);
  } else if (r.section == "light") {
    f.subject = FindingSubject::kLight;
    if (auto* st = At(pl.lights, r.index)) f.place = FieldFor(*st, r.rule, kLightFields);
  } else if (r.section == "entity") {
    f.subject = FindingSubject::kEntity;
    if (auto* st = At(pl.entities, r.index)) f.place = FieldFor(*st, r.rule, kEntityFields);
    if (At(v.entities, r.index))
      f.message += ": position " + std::to_string(v.EntityX(r.index)) + ", " + std::to_string(v.EntityY(r.index));
  } else if (r.section == "portal") {
    f.subject = FindingSubject::kPortal;
    const PortalRecord* p = At(v.portals, r.index);
    if (auto* st = At(pl.portals, r.index)) {
      // The table can only name dest-x for a bad destination. With a destination of (2, 36), the
      // column 2 is in range, so the place moves on to dest-y; if both are out of range, it stays
      // at dest-x.
      f.place = FieldFor(*st, r.rule, kPortalFields);
      // Point at the coordinate that is out of range.
      if (p && r.rule.find("destination cell") != std::string::npos && p->destX < 32) f.place = st->Field("dest-y");
      if (p && r.rule == "cell outside the grid" && p->cellX < 32) f.place = st->Field("y");
    }
    // Kept apart from the source lookup, so the cell and the added values appear even when no
    // places were given.
    if (p) {
      f.cellX = p->cellX;
      f.cellY = p->cellY;
      if (r.rule.find("destination cell") != std::string::npos) f.message += ": " + CellText(p->destX, p->destY);
      else if (r.rule.find("cell is not") != std::string::npos && p->cellX < 32 && p->cellY < 32)
        f.message += ": cell " + CellText(p->cellX, p->cellY) + " holds " + TileText(v.map[CellIndex(p->cellX, p->cellY)]);
    }
  } else if (r.section == "scene event") {
    f.subject = FindingSubject::kSceneEvent;
    if (auto* st = At(pl.events, r.index)) f.place = FieldFor(*st, r.rule, kEventFields);
  } else if (r.section == "scene text") {
    f.subject = FindingSubject::kSceneText;
    // No table is needed here: whatever the rule, the place is the string.
    if (auto* st = At(pl.texts, r.index)) f.place = st->Field("string");
  } else if ((r.section == "map cell" || r.section == "lightmap cell") && r.index >= 0 && r.index < 1024) {
    const bool lightmap = r.section == "lightmap cell";
    f.subject = lightmap ? FindingSubject::kLightmapCell : FindingSubject::kCell;
    // Undoes the row-major index: 70 gives column 70 % 32 = 6 and row 70 / 32 = 2. The finding's
    // index itself stays 70.
    f.cellX = r.index % 32;
    f.cellY = r.index / 32;
    // The source names cells by column and row, not by their index.
    f.message = r.section + " " + CellText(f.cellX, f.cellY) + ": " + r.rule;
    if (!lightmap) {
      // Indexed directly, relying on the 0 to 1023 test of this branch.
      f.place = pl.cells[r.index];
    } else {
      // The loop does not stop at a match, so where fills overlap, the last one covering the cell
      // gives the place.
      for (const LevelSourcePlaces::LightmapFill& fill : pl.lightmap)
        if (f.cellX >= fill.x0 && f.cellX <= fill.x1 && f.cellY >= fill.y0 && f.cellY <= fill.y1) f.place = fill.at;
    }
  } else {
    // Catches reasons tied to no single part, such as other header rules or a temporary copy that
    // could not be written, and points at the version statement.
    f.place = pl.version.at;
  }
  return f;
}

}  // namespace

// Works in three stages, each needing the one before: decode the bytes into a view, ask the
// engine, then look for lints. The view comes first because a rejection quotes values from it, and
// the first failing stage ends the check with a single finding.
std::vector<LevelFinding> CheckLevel(const std::vector<uint8_t>& bytes, const LevelCheckOptions& options) {
  std::vector<LevelFinding> findings;
  LevelFileView view;
  std::string error;
  if (!ReadLevelFileView(bytes, view, error)) {
    // Keeps the default severity, which is an error, so HasErrors reports it; subject and place
    // also stay at their defaults.
    LevelFinding f;
    f.message = "file: " + error;
    findings.push_back(f);
    return findings;
  }
  std::string reason;
  if (!EngineAcceptsLevel(bytes, reason)) {
    findings.push_back(RejectionFinding(reason, view, options.places));
    return findings;
  }
  AddLintFindings(bytes, view, options, findings);
  return findings;
}

// An empty list, or one with warnings alone, gives false.
bool HasErrors(const std::vector<LevelFinding>& findings) {
  for (const LevelFinding& f : findings)
    if (f.severity == FindingSeverity::kError) return true;
  return false;
}

std::string FormatFinding(const std::string& file, const LevelFinding& f) {
  std::string s = file + ":";
  if (f.place.line > 0) s += std::to_string(f.place.line) + ":" + std::to_string(f.place.column) + ":";
  s += " ";
  if (f.severity == FindingSeverity::kWarning) s += "warning: ";
  return s + f.message;
}
