// The device names Windows keeps in every folder.
#include "platform/win32/win32_port.h"

namespace {
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool Win32IsReservedDeviceName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  // The part before the first dot, without trailing spaces and dots.
  int len = 0;
  while (name[len] && name[len] != '.') ++len;
  while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '.')) --len;
  // Room for seven characters and the closing zero: CONOUT$ is the longest name, and the length
  // test below keeps the copy inside the array.
  char base[8];
  if (len < 3 || len > 7) return false;
  for (int i = 0; i < len; ++i) base[i] = UpperAscii(name[i]);
  base[len] = 0;
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* n : kNames) {
    int i = 0;
    while (n[i] && n[i] == base[i]) ++i;
    // Both strings must end together, so "CONSOLE" does not pass as CON.
    if (n[i] == 0 && base[i] == 0) return true;
  }
  // "lpt1.txt" arrives here as "LPT1" with length 4 and matches; "COM10" has length 5 and is an
  // ordinary name.
  if (len == 4 && base[3] >= '0' && base[3] <= '9' &&
      ((base[0] == 'C' && base[1] == 'O' && base[2] == 'M') || (base[0] == 'L' && base[1] == 'P' && base[2] == 'T')))
    return true;
  return false;
}
