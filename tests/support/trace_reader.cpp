/*
 * Parses text with one JSON object per line into TraceValue trees and looks up their fields.
 * ParseTrace runs a JsonReader over each line, which descends recursively while moving a single
 * index. Failures are reported as gtest expectations, which let the test run on, so Int and
 * GridCell return a fallback value after one.
 */
#include "support/trace_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Keeps only a reference, so the line must outlive the reader. i is the next unread character, and
// ok never returns to true after an error.
struct JsonReader {
  const std::string& s;
  size_t i = 0;
  bool ok = true;

  void Space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  }
  // Takes c only if it comes next after blanks. A miss leaves ok alone, so callers can also probe
  // for optional tokens such as a comma.
  bool Eat(char c) {
    Space();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  std::string Str() {
    std::string out;
    if (!Eat('"')) {
      ok = false;
      return out;
    }
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\' && i + 1 < s.size()) {
        char c = s[++i];
        if (c == 'u' && i + 4 < s.size()) {
          out += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16));
          i += 4;
        } else {
          out += c == 'n' ? '\n' : c;
        }
        ++i;
      } else {
        out += s[i++];
      }
    }
    if (!Eat('"')) ok = false;
    return out;
  }
  TraceValue Value() {
    TraceValue v;
    Space();
    const size_t start = i;
    if (i >= s.size()) {
      ok = false;
    } else if (s[i] == '{') {
      v.type = TraceValue::kObject;
      ++i;
      if (!Eat('}')) {
        do {
          // Keys and values are added in pairs, so keys[k] names items[k]; the lookup in
          // TraceValue relies on this.
          v.keys.push_back(Str());
          if (!Eat(':')) ok = false;
          v.items.push_back(Value());
        } while (ok && Eat(','));
        if (!Eat('}')) ok = false;
      }
    } else if (s[i] == '[') {
      v.type = TraceValue::kArray;
      ++i;
      if (!Eat(']')) {
        do v.items.push_back(Value());
        while (ok && Eat(','));
        if (!Eat(']')) ok = false;
      }
    } else if (s[i] == '"') {
      v.type = TraceValue::kString;
      v.text = Str();
    } else {
      size_t used = 0;
      try {
        // Anything else has to be a number. For words such as true or null the conversion throws,
        // used stays 0 and the line counts as bad.
        v.number = std::stod(s.substr(i, 32), &used);
      } catch (...) {
        ok = false;
      }
      v.type = TraceValue::kNumber;
      i += used;
      if (used == 0) ok = false;
    }
    v.raw = s.substr(start, i - start);
    return v;
  }
};

}  // namespace

const TraceValue& TraceValue::operator[](const std::string& key) const {
  // One shared null value makes the returned reference valid for absent keys too, so lookups can
  // be chained. With duplicate keys the first wins.
  static const TraceValue missing;
  for (size_t k = 0; k < keys.size(); ++k)
    if (keys[k] == key) return items[k];
  return missing;
}

int64_t TraceValue::Int(const std::string& key) const {
  const TraceValue& v = (*this)[key];
  EXPECT_EQ(v.type, kNumber) << "no number field " << key;
  return v.type == kNumber ? static_cast<int64_t>(v.number) : -999999;
}

std::string TraceValue::Raw(const std::string& key) const {
  const TraceValue& v = (*this)[key];
  return v.type == kNull ? "?" : v.raw;
}

std::vector<std::array<int64_t, 7>> TraceValue::Entities() const {
  std::vector<std::array<int64_t, 7>> out;
  for (const TraceValue& e : (*this)["entities"].items) {
    std::array<int64_t, 7> fields{};
    // A short entity leaves its remaining fields 0, and elements past the seventh are ignored.
    for (size_t k = 0; k < fields.size() && k < e.items.size(); ++k)
      fields[k] = static_cast<int64_t>(e.items[k].number);
    out.push_back(fields);
  }
  return out;
}

std::string TraceValue::GridCell(int cx, int cy) const {
  const std::string& grid = (*this)["grid"].text;
  // Two characters per cell, row by row: cell (3, 2) is index 67 and starts at character 134.
  const size_t at = static_cast<size_t>(cy * 32 + cx) * 2;
  EXPECT_GE(grid.size(), at + 2) << "no grid in the trace line";
  return grid.size() >= at + 2 ? grid.substr(at, 2) : "";
}

std::vector<TraceValue> ParseTrace(const std::string& text) {
  std::vector<TraceValue> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    JsonReader r{line};
    TraceValue v = r.Value();
    r.Space();
    // Trailing text fails here, and so does an empty line. The value is still added below, so
    // indexes keep matching line numbers.
    EXPECT_TRUE(r.ok && r.i == line.size() && v.type == TraceValue::kObject)
        << "not one JSON object: " << line.substr(0, 200);
    lines.push_back(std::move(v));
  }
  return lines;
}

std::vector<TraceValue> ReadTraceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ParseTrace(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}
