// Files through CreateFileA/ReadFile/WriteFile/GetFileSize/CloseHandle. The
// engine's paths already use '\' and are relative to the working directory.
// Shared by the game and the Windows build of the headless runner.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_port.h"

namespace {
PlatformHandle FromFileHandle(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : h; }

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
  char base[8];
  if (len < 3 || len > 7) return false;
  for (int i = 0; i < len; ++i) base[i] = UpperAscii(name[i]);
  base[len] = 0;
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* n : kNames) {
    int i = 0;
    while (n[i] && n[i] == base[i]) ++i;
    if (n[i] == 0 && base[i] == 0) return true;
  }
  if (len == 4 && base[3] >= '0' && base[3] <= '9' &&
      ((base[0] == 'C' && base[1] == 'O' && base[2] == 'M') || (base[0] == 'L' && base[1] == 'P' && base[2] == 'T')))
    return true;
  return false;
}

PlatformHandle PlatformOpenFileForReading(const char* path) {
  if (Win32IsReservedDeviceName(path)) return kNoHandle;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoHandle;
  // A pipe, a console or a device opened by another name is no level file.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kNoHandle;
  }
  return h;
}

PlatformHandle PlatformCreateNewFile(const char* path) {
  if (Win32IsReservedDeviceName(path)) return kNoHandle;
  return FromFileHandle(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int PlatformReplaceFile(const char* from, const char* to) {
  if (Win32IsReservedDeviceName(to)) return 0;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

int PlatformDeleteFile(const char* path) {
  if (Win32IsReservedDeviceName(path)) return 0;
  return DeleteFileA(path) != 0;
}

int PlatformReadFile(PlatformHandle file, void* buffer, uint32_t count, uint32_t* done) {
  DWORD n = 0;
  BOOL ok = ReadFile(static_cast<HANDLE>(file), buffer, count, &n, nullptr);
  if (done) *done = n;
  return ok != 0;
}

int PlatformWriteFile(PlatformHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  DWORD n = 0;
  BOOL ok = WriteFile(static_cast<HANDLE>(file), buffer, count, &n, nullptr);
  if (done) *done = n;
  return ok != 0;
}

uint64_t PlatformFileSize(PlatformHandle file) {
  DWORD high = 0;
  DWORD low = GetFileSize(static_cast<HANDLE>(file), &high);
  // INVALID_FILE_SIZE is also a valid low word; only the last error tells.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
  return (static_cast<uint64_t>(high) << 32) | low;
}

void PlatformCloseFile(PlatformHandle file) {
  if (file) CloseHandle(static_cast<HANDLE>(file));
}
