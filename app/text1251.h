// On-screen texts are Windows-1251 byte strings (one byte per glyph of the
// bitmap font). Sources keep them readable as UTF-8 literals; the literal
// suffix _w1251 converts them at compile time:
//
//     ShowMessage("ДВЕРЬ ОТКРЫТА"_w1251, 50, 0x00FF00);
//
// A character that Windows-1251 lacks is a compile error.
#pragma once
#include <cstddef>
#include <cstdint>

namespace text1251 {

// The code points of the bytes 0x80 to 0xBF (0x98 is unassigned); the bytes
// from 0xC0 up are U+0410 to U+044F in order.
struct HighByte {
  uint32_t cp;
  int byte;
};
inline constexpr HighByte kHighBytes[] = {
    {0x0402, 0x80}, {0x0403, 0x81}, {0x201A, 0x82}, {0x0453, 0x83}, {0x201E, 0x84},
    {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87}, {0x20AC, 0x88}, {0x2030, 0x89},
    {0x0409, 0x8A}, {0x2039, 0x8B}, {0x040A, 0x8C}, {0x040C, 0x8D}, {0x040B, 0x8E},
    {0x040F, 0x8F}, {0x0452, 0x90}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93},
    {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x2122, 0x99},
    {0x0459, 0x9A}, {0x203A, 0x9B}, {0x045A, 0x9C}, {0x045C, 0x9D}, {0x045B, 0x9E},
    {0x045F, 0x9F}, {0x00A0, 0xA0}, {0x040E, 0xA1}, {0x045E, 0xA2}, {0x0408, 0xA3},
    {0x00A4, 0xA4}, {0x0490, 0xA5}, {0x00A6, 0xA6}, {0x00A7, 0xA7}, {0x0401, 0xA8},
    {0x00A9, 0xA9}, {0x0404, 0xAA}, {0x00AB, 0xAB}, {0x00AC, 0xAC}, {0x00AD, 0xAD},
    {0x00AE, 0xAE}, {0x0407, 0xAF}, {0x00B0, 0xB0}, {0x00B1, 0xB1}, {0x0406, 0xB2},
    {0x0456, 0xB3}, {0x0491, 0xB4}, {0x00B5, 0xB5}, {0x00B6, 0xB6}, {0x00B7, 0xB7},
    {0x0451, 0xB8}, {0x2116, 0xB9}, {0x0454, 0xBA}, {0x00BB, 0xBB}, {0x0458, 0xBC},
    {0x0405, 0xBD}, {0x0455, 0xBE}, {0x0457, 0xBF},
};

// Windows-1251 byte of a Unicode code point, or -1 when the code page lacks it.
constexpr int FromCodePoint(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (const HighByte& p : kHighBytes)
    if (p.cp == cp) return p.byte;
  return -1;
}

// Unicode code point of a Windows-1251 byte, or 0 for 0x98, which has none.
constexpr uint32_t ToCodePoint(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  for (const HighByte& p : kHighBytes)
    if (p.byte == byte) return p.cp;
  return 0;
}

// Writes the UTF-8 form of a code point below 0x10000 (every code point of
// the code page is) into out; returns its length, 1 to 3 bytes.
constexpr int EncodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns 0xFFFFFFFF when malformed.
constexpr uint32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[k])); };
  uint32_t c = b(i);
  if (c < 0x80) { i += 1; return c; }
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= n + 1) return 0xFFFFFFFF;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= n || (b(i + k) & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Converts a UTF-8 string of n bytes (no terminator) into out; returns the
// byte count written, or -1 when a character is malformed or not in the code page.
constexpr int Convert(const char* utf8, std::size_t n, char* out, std::size_t outSize) {
  std::size_t i = 0, o = 0;
  while (i < n) {
    uint32_t cp = DecodeUtf8(utf8, n, i);
    if (cp == 0xFFFFFFFF) return -1;
    int byte = FromCodePoint(cp);
    if (byte < 0 || o >= outSize) return -1;
    out[o++] = static_cast<char>(static_cast<unsigned char>(byte));
  }
  return static_cast<int>(o);
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N] = {};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t k = 0; k < N; ++k) bytes[k] = s[k];
  }
};

template <std::size_t N>
struct Converted {
  char bytes[N] = {};
};

void CharacterNotInWindows1251();  // never defined: calling it at compile time is the error

template <Utf8Literal S>
consteval auto ConvertLiteral() {
  Converted<sizeof(S.bytes)> out{};
  int n = Convert(S.bytes, sizeof(S.bytes) - 1, out.bytes, sizeof(out.bytes) - 1);
  if (n < 0) CharacterNotInWindows1251();
  return out;
}

template <Utf8Literal S>
inline constexpr auto kConverted = ConvertLiteral<S>();

}  // namespace text1251

template <text1251::Utf8Literal S>
constexpr const char* operator""_w1251() {
  return text1251::kConverted<S>.bytes;
}
