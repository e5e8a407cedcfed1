/*
 * Builds three Markdown tables as strings from the engine's tables. For the field table,
 * kFieldTexts adds the wording and the notation of each field, and Value prints the minimum,
 * maximum and default in that notation. The tile and entity tables need no such extra text and
 * take a row straight from each engine entry. Nothing is kept between calls.
 */
#include "tools/levelsrc/level_format_tables.h"

#include <cstdio>

#include "game/entity_kinds.h"
#include "world/level_fields.h"
#include "world/tile_codes.h"

namespace {

// How Value prints a field's numbers: decimal, hex, as a colour, or as the word a level source
// uses.
enum class Shown { kNumber, kHex, kColour, kWord };

// Where each field is written in a level source; the ranges come from the
// engine's table.
struct FieldText {
  LevelField field;
  const char* what;
  Shown shown;
  bool hasDefault = true;  // false where nothing takes the table's default
};
constexpr FieldText kFieldTexts[] = {
    {kFieldStartCell, "cells: `start X Y` (the default), `portal CX CY ... to DX DY`, `cell X Y` of entities and lights",
     Shown::kNumber},
    {kFieldAngle, "angles: `start X Y ANGLE`, portal `angle=`, `event T turn ANGLE F`", Shown::kNumber},
    {kFieldWorldPosition, "world positions (64 a cell): entities, lights, `event T move X Y F`", Shown::kNumber, false},
    {kFieldEntityTexture, "entity `texture=` (the default is the kind's, below)", Shown::kNumber, false},
    {kFieldEntityScale, "entity `scale=` (16.16; 0 means 1.0)", Shown::kHex},
    {kFieldPortalFade, "portal `fade` (the bare word is 1)", Shown::kNumber},
    {kFieldLightingMode, "lighting `mode=`", Shown::kWord},
    {kFieldAmbient, "lighting `ambient=`", Shown::kNumber},
    {kFieldFlashlightOn, "lighting `flashlight=`", Shown::kWord},
    {kFieldFlashlightRange, "lighting `range=` (world units)", Shown::kNumber},
    {kFieldFlashlightIntensity, "lighting `intensity=`", Shown::kNumber},
    {kFieldFlashlightCone, "lighting `cone=` (angle units of the beam's half-width)", Shown::kNumber},
    {kFieldLightRadius, "light `radius=` (world units)", Shown::kNumber},
    {kFieldLightIntensity, "light `intensity=` and `current=`", Shown::kNumber},
    {kFieldLightFlags, "light `flags=` (1 active, 2 `sight`, 4 `flicker`)", Shown::kNumber},
    {kFieldLightColour, "light `colour=`", Shown::kColour},
    {kFieldLightmapColour, "`lightmap` colours", Shown::kColour},
    {kFieldCeilingColour, "`ceiling` (a top byte is kept but not drawn)", Shown::kColour},
    {kFieldFloorColour, "`floor` (a top byte is kept but not drawn)", Shown::kColour},
    {kFieldTileCode, "map cells (tile codes)", Shown::kNumber},
    {kFieldSceneFrames, "frames of `wait`, `move`, `turn`, `show` and `fade` events", Shown::kNumber, false},
    {kFieldFadeLevel, "`event T fade LEVEL F` (16 is black)", Shown::kNumber, false},
    {kFieldSceneTick, "an event's tick plus its frames", Shown::kNumber, false},
};
// A field added to the engine's table stops the build here until it has a row. The assert compares
// the number of rows, not which field each row names.
static_assert(sizeof kFieldTexts / sizeof kFieldTexts[0] == kLevelFieldCount, "one text per field");

// Prints v as an author would write it. The field matters for kWord alone, where it chooses
// between the lighting mode names and on/off.
std::string Value(uint32_t v, Shown shown, LevelField field) {
  char buf[32];
  switch (shown) {
    // Zero stays a plain 0, while 65536 is printed as 0x10000.
    case Shown::kHex: std::snprintf(buf, sizeof buf, v ? "0x%X" : "%u", v); break;
    case Shown::kColour:
      // A colour with something in its top byte does not fit six digits: 0x01000000 is printed in
      // full, 0xFF00 becomes #00FF00.
      if (v > 0xFFFFFF) std::snprintf(buf, sizeof buf, "0x%08X", v);
      else std::snprintf(buf, sizeof buf, "#%06X", v);
      break;
    case Shown::kWord:
      // A mode number past the last name skips both returns and is printed as a plain number.
      if (field == kFieldLightingMode && v < kLightingModeCount) return kLightingModeNames[v];
      if (field == kFieldFlashlightOn) return v ? "on" : "off";
      std::snprintf(buf, sizeof buf, "%u", v);
      break;
    default: std::snprintf(buf, sizeof buf, "%u", v); break;
  }
  return buf;
}

}  // namespace

std::string FieldRangesMarkdown() {
  std::string s = "| Field | Range | Default |\n|---|---|---|\n";
  for (const FieldText& t : kFieldTexts) {
    const LevelFieldRange& r = FieldRange(t.field);
    // Fields marked hasDefault = false show a dash, so that the table does not promise a default
    // that no statement applies.
    s += std::string("| ") + t.what + " | " + Value(r.min, t.shown, t.field) + " to " + Value(r.max, t.shown, t.field) +
         " | " + (t.hasDefault ? Value(r.defaultValue, t.shown, t.field) : std::string("–")) + " |\n";
  }
  return s;
}

std::string TileLegendMarkdown() {
  std::string s = "| Char | Code | Tile |\n|---|---|---|\n";
  for (int code = 0; code < kTileCodeCount; ++code) {
    // The row number is the tile code, because kTiles is indexed by code.
    const char c = kTiles[code].sourceChar;
    // A vertical bar in a table cell is written \|.
    s += std::string("| `") + (c == '|' ? "\\|" : std::string(1, c)) + "` | " + std::to_string(code) + " | " +
         kTiles[code].name + " |\n";
  }
  return s;
}

std::string EntityKindsMarkdown() {
  std::string s = "| Kind | Texture | Behaviour word |\n|---|---|---|\n";
  for (const EntityKindInfo& k : kEntityKinds)
    s += std::string("| `") + k.name + "` | " + std::to_string(k.texture) + " | " + std::to_string(k.sourceBehaviour) +
         " |\n";
  return s;
}
