// A small JSON writer for the answers the editor's core gives the page.
// Strings are the level's Windows-1251 bytes (subtitles, portal targets) or
// ASCII; they are written as the characters those bytes stand for.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "app/text1251.h"

namespace editor {

// Builds JSON text in one string, placing the commas itself. The caller must pair each Begin with
// its End and write a key before each value in an object; neither is checked.
class JsonWriter {
 public:
  void Begin() { BeginObject(); }
  void End() { EndObject(); }
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(const std::string& key) {
    Separate();
    Quote(key);
    out_ += ':';
    afterKey_ = true;
  }
  // bool is left out so that it cannot be written as 1 or 0; Bool writes the JSON words.
  template <typename Number>
    requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>)
  void Value(Number number) {
    const double v = static_cast<double>(number);
    Separate();
    char buffer[32];
    // 17 significant digits are enough to read the same double back; whole numbers such as 255
    // print without a point.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    out_ += buffer;
  }
  void Value(const std::string& s) {
    Separate();
    Quote(s);
  }
  void Number(const std::string& key, double v) { Key(key), Value(v); }
  void String(const std::string& key, const std::string& s) { Key(key), Value(s); }
  void Bool(const std::string& key, bool b) {
    Key(key);
    Separate();
    out_ += b ? "true" : "false";
  }
  // Moves the text out, so call it last.
  std::string Take() { return std::move(out_); }

 private:
  void Open(char c) {
    Separate();
    out_ += c;
    first_ = true;
  }
  void Close(char c) {
    out_ += c;
    // The container just closed is itself an item of its parent, so the next sibling needs a
    // comma. One flag therefore serves any depth.
    first_ = false;
  }
  void Separate() {
    // A value right after its key takes no comma.
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_ && !out_.empty()) out_ += ',';
    first_ = false;
  }
  void Quote(const std::string& s) {
    out_ += '"';
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x80) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(text1251::ToCodePoint(c)));
        out_ += buffer;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool first_ = true;
  bool afterKey_ = false;
};

}  // namespace editor
