// The text form of level files: what level authors keep in git and edit.
//
// ParseLevelSource turns a source text into the bytes of a level file;
// DumpLevelFile turns the bytes of any level file back into source text.
// Dumping and building again gives back the same bytes for every file the
// engine accepts, the fields it ignores included. The format is described in
// docs/level-format.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LevelSourceError {
  int line = 0;    // 1-based; 0 when the error belongs to no line
  int column = 0;  // 1-based
  std::string message;
};

// Parses source text; on success fills bytes and returns true, otherwise
// fills error (line, column and what is wrong) and returns false.
bool ParseLevelSource(const std::string& text, std::vector<uint8_t>& bytes, LevelSourceError& error);

// Writes the source text of a level file. Returns false (with a message) when
// the bytes are not laid out as a level file of versions 1 to 5 (magic,
// version, counts and size); the contents need not pass every engine check.
bool DumpLevelFile(const std::vector<uint8_t>& bytes, std::string& text, std::string& error);

// The tile legend: one character per tile code 0 to 15.
extern const char kTileLegend[17];
