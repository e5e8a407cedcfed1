// The tables of docs/level-format.md, written from the engine's own tables
// (field ranges and defaults, tile codes, entity kinds), so that the
// document cannot drift from the code: a test compares them.
#pragma once
#include <string>

// "| Field | Written as | Range | Default |" and one row per field.
std::string FieldRangesMarkdown();
// "| Char | Code | Tile |" and one row per tile code.
std::string TileLegendMarkdown();
// "| Kind | Texture | Behaviour |" and one row per entity kind word.
std::string EntityKindsMarkdown();
