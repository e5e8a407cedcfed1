// Reads the headless runner's trace: one JSON object a frame, one frame a line.
//
//   std::vector<TraceValue> frames = ParseTrace(runner.out);
//   frames[0].Int("x");              // a number field
//   frames[0]["level"].text;         // a string field's contents
//   frames[0].Raw("sounds");         // a field's JSON text as written
//   frames[0].Entities()[2][4];      // entity 2's health
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A JSON value of a trace line.
struct TraceValue {
  enum Type { kNull, kNumber, kString, kArray, kObject } type = kNull;
  double number = 0;
  std::string text;               // a string's contents
  std::string raw;                // the value's JSON text as it stands in the line
  std::vector<TraceValue> items;  // array elements or object values
  std::vector<std::string> keys;  // object keys, in order

  // An object's field (a null value when it has none).
  const TraceValue& operator[](const std::string& key) const;
  // A number field as an integer; a missing or non-number field is a test failure.
  int64_t Int(const std::string& key) const;
  // A field's JSON text ("?" when there is none).
  std::string Raw(const std::string& key) const;
  // Each entity as [x, y, texture, kind, health, state, timer].
  std::vector<std::array<int64_t, 7>> Entities() const;
  // The grid's two hex digits of cell (cx, cy).
  std::string GridCell(int cx, int cy) const;
};

// One value per line of text; a line that is not one JSON object is a test failure.
std::vector<TraceValue> ParseTrace(const std::string& text);
// ParseTrace of a file's contents.
std::vector<TraceValue> ReadTraceFile(const std::string& path);
