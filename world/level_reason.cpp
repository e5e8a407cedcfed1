/*
 * Builds a rejection's wording in the report's fixed buffer: Reason empties it, and each further
 * piece goes through Text, which appends at len. Number and Hex first form their digits in local
 * arrays. With a null report the calls write nothing and can still be chained.
 */
#include "world/level_reason.h"

ReasonWriter& ReasonWriter::Text(const char* s) {
  if (!report) return *this;
  while (*s && len + 1 < sizeof report->reason) report->reason[len++] = *s++;
  // len stops at 159, so longer wording is cut and this zero still fits.
  report->reason[len] = 0;
  return *this;
}

ReasonWriter& ReasonWriter::Number(uint64_t v) {
  char digits[21];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  char s[21];
  for (int i = 0; i < n; ++i) s[i] = digits[n - 1 - i];
  s[n] = 0;
  return Text(s);
}

// "0x" and the hexadecimal digits without leading zeros.
ReasonWriter& ReasonWriter::Hex(uint32_t v) {
  static const char kHex[] = "0123456789ABCDEF";
  char s[11] = "0x";
  int n = 2;
  bool started = false;
  for (int i = 0; i < 8; ++i) {
    const int digit = (v >> (28 - 4 * i)) & 15;
    if (digit != 0 || started || i == 7) {
      s[n++] = kHex[digit];
      started = true;
    }
  }
  s[n] = 0;
  return Text(s);
}

ReasonWriter Reason(LevelLoadReport* report) {
  if (report) report->reason[0] = 0;
  return ReasonWriter{report};
}

ReasonWriter RecordReason(LevelLoadReport* report, const char* section, uint32_t index) {
  ReasonWriter w = Reason(report);
  w.Text(section).Text(" ").Number(index).Text(": ");
  return w;
}
