// The text form of level files: what level authors keep in git and edit.
//
// ParseLevelSource turns a source text into the bytes of a level file;
// DumpLevelFile turns the bytes of any level file back into source text.
// Dumping and building again gives back the same bytes for every file the
// engine accepts, the fields it ignores included. The format is described in
// docs/level-format.md.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LevelSourceError {
  int line = 0;    // 1-based; 0 when the error belongs to no line
  int column = 0;  // 1-based
  std::string message;
};

// A line and column of a source text, both 1-based; 0 when unknown.
struct SourcePlace {
  int line = 0;
  int column = 0;
};

// Where each part of a built level was written in its source, so that a
// rejection or a warning about the bytes can name the line and column.
struct LevelSourcePlaces {
  struct Statement {
    SourcePlace at;                              // the statement's first word
    std::map<std::string, SourcePlace> fields;  // its words by name: "x", "dest-x", option keys
    // The place of a field, or of the statement when the field was not written.
    SourcePlace Field(const std::string& name) const;
  };
  struct LightmapFill {  // a lightmap statement and the cells it colours
    SourcePlace at;
    int x0, y0, x1, y1;
  };
  Statement version, start, ceiling, floor, header, scene, lighting;
  std::vector<Statement> entities, portals, texts, events, lights;
  std::vector<std::string> textNames;  // the name of each text statement
  std::vector<LightmapFill> lightmap;  // in source order; a later one wins
  SourcePlace cells[1024];             // the map character of each cell
  SourcePlace end;                     // the end of the text
};

// Parses source text; on success fills bytes and returns true, otherwise
// fills error (line, column and what is wrong) and returns false. When
// places is given it receives where everything was written.
bool ParseLevelSource(const std::string& text, std::vector<uint8_t>& bytes, LevelSourceError& error,
                      LevelSourcePlaces* places = nullptr);

// Writes the source text of a level file. Returns false (with a message) when
// the bytes are not laid out as a level file of versions 1 to 5 (magic,
// version, counts and size); the contents need not pass every engine check.
bool DumpLevelFile(const std::vector<uint8_t>& bytes, std::string& text, std::string& error);

// The tile legend: one character per tile code 0 to 15.
extern const char* const kTileLegend;

// One word of a source line: a word, number or colour, or a string with its
// contents as written between the quotes (escapes kept).
struct SourceWord {
  std::string text;
  bool isString = false;
  int column = 0;
};
// Splits one line into words as the parser does; a '#' that begins no
// colour starts a comment. False with the column and reason (line 0).
bool SplitSourceLine(const std::string& line, std::vector<SourceWord>& words, LevelSourceError& error);

// The kind word of the text format ("enemy", "key", ...) that names an
// entity with that texture and behaviour word.
const char* EntityKindWord(uint32_t texture, uint32_t behaviour);
