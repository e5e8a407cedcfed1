#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "app/text1251.h"

// Every byte but 0x98 has a code point that converts back to the same byte,
// and its UTF-8 form decodes to that code point again.
TEST(Text1251, EachByteGoesToItsCodePointAndBack) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const uint32_t cp = text1251::ToCodePoint(static_cast<uint8_t>(byte));
    if (byte == 0x98) {
      EXPECT_EQ(cp, 0u);
      continue;
    }
    EXPECT_EQ(text1251::FromCodePoint(cp), byte);
    char utf8[3];
    const int n = text1251::EncodeUtf8(cp, utf8);
    std::size_t at = 0;
    EXPECT_EQ(text1251::DecodeUtf8(utf8, static_cast<std::size_t>(n), at), cp);
    EXPECT_EQ(at, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(text1251::ToCodePoint(0xC0), 0x0410u);  // А
  EXPECT_EQ(text1251::ToCodePoint(0xB9), 0x2116u);  // №
}
