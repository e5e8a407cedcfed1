// Files through CreateFileA/ReadFile/WriteFile/GetFileSize/CloseHandle. The
// engine's paths already use '\' and are relative to the working directory.
// Shared by the game and the Windows build of the headless runner.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_port.h"

namespace {
PlatformHandle FromFileHandle(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : h; }

}  // namespace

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
