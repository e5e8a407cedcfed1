// Files through CreateFileA/ReadFile/WriteFile/GetFileSize/CloseHandle. The
// engine's paths already use '\' and are relative to the working directory.
// Shared by the game and the Windows build of the headless runner.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_port.h"

namespace {
// CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null, so it is turned into the
// value callers test for.
PlatformHandle FromFileHandle(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : h; }

}  // namespace

PlatformHandle PlatformOpenFileForReading(const char* path) {
  if (Win32IsReservedDeviceName(path)) return kNoHandle;
  // Sharing only reads makes the open fail while another program has the file open for writing,
  // and keeps new writers out until it is closed.
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoHandle;
  // A pipe, a console or a device opened by another name is no level file.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kNoHandle;
  }
  return h;
}

PlatformHandle PlatformOpenPlainFileForReading(const char* path) {
  if (Win32IsReservedDeviceName(path)) return kNoHandle;
  // The reparse flag opens a link itself instead of its target, so the attribute test below can
  // see and refuse it. Testing the open handle rather than the path means the file tested is the
  // file returned.
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoHandle;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    CloseHandle(h);
    return kNoHandle;
  }
  return h;
}

int PlatformCreateFolder(const char* path) {
  if (Win32IsReservedDeviceName(path)) return 0;
  // Also 0 when the folder already exists or its parent is missing.
  return CreateDirectoryA(path, nullptr) != 0;
}

PlatformHandle PlatformCreateNewFile(const char* path) {
  if (Win32IsReservedDeviceName(path)) return kNoHandle;
  // CREATE_NEW fails if the name is taken, so an existing file is never overwritten; share mode 0
  // keeps others out until the handle is closed.
  return FromFileHandle(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int PlatformReplaceFile(const char* from, const char* to) {
  if (Win32IsReservedDeviceName(to)) return 0;
  // Without MOVEFILE_COPY_ALLOWED, a file cannot be moved to another volume.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

int PlatformDeleteFile(const char* path) {
  if (Win32IsReservedDeviceName(path)) return 0;
  return DeleteFileA(path) != 0;
}

// At the end of a file this still returns 1, with 0 in done, so callers must look at both.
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

// A failure gives 0, the same as an empty file.
uint64_t PlatformFileSize(PlatformHandle file) {
  DWORD high = 0;
  DWORD low = GetFileSize(static_cast<HANDLE>(file), &high);
  // INVALID_FILE_SIZE is also a valid low word; only the last error tells.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
  // For example, high 1 and low 5 give 4294967301.
  return (static_cast<uint64_t>(high) << 32) | low;
}

void PlatformCloseFile(PlatformHandle file) {
  if (file) CloseHandle(static_cast<HANDLE>(file));
}

// ---- The test game's watch on its level file ------------------------------------
// A change notification covers the whole folder; the file's last write time
// tells whether it was the watched file that changed.
namespace {
struct FileWatch {
  HANDLE notification = INVALID_HANDLE_VALUE;
  char path[MAX_PATH] = {};
  FILETIME lastWrite = {};
};
// The only watch: each new one replaces the last, and every handle given out is this same address.
FileWatch gWatch;

// A missing file gives the zero time, so deleting the watched file counts as a change too.
FILETIME LastWriteTime(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return FILETIME{};
  return data.ftLastWriteTime;
}
}  // namespace

PlatformHandle PlatformWatchFile(const char* path) {
  // The limit leaves room for the terminator in both MAX_PATH buffers, which lstrcpyA does not
  // check.
  if (Win32IsReservedDeviceName(path) || lstrlenA(path) >= MAX_PATH) return kNoHandle;
  char folder[MAX_PATH];
  lstrcpyA(folder, path);
  char* slash = nullptr;
  for (char* p = folder; *p; ++p)
    if (*p == '\\' || *p == '/') slash = p;
  if (slash) {
    // The slash stays, so "C:\a.dat" gives the root "C:\" and not "C:", the drive's current
    // folder.
    slash[1] = '\0';
  } else {
    lstrcpyA(folder, ".");
  }
  if (gWatch.notification != INVALID_HANDLE_VALUE) FindCloseChangeNotification(gWatch.notification);
  gWatch.notification = FindFirstChangeNotificationA(
      folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (gWatch.notification == INVALID_HANDLE_VALUE) return kNoHandle;
  lstrcpyA(gWatch.path, path);
  // Read after the notification is armed, so a write that follows this reading still raises a
  // signal.
  gWatch.lastWrite = LastWriteTime(path);
  return &gWatch;
}

int PlatformWatchedFileChanged(PlatformHandle watch) {
  if (watch != &gWatch || gWatch.notification == INVALID_HANDLE_VALUE) return 0;
  if (WaitForSingleObject(gWatch.notification, 0) != WAIT_OBJECT_0) return 0;
  // Rearmed before the time is read: a write landing in between is signalled again at the next
  // poll instead of being lost.
  FindNextChangeNotification(gWatch.notification);
  const FILETIME now = LastWriteTime(gWatch.path);
  // Equal times mean something else in the folder changed. Any difference counts, even an older
  // time from a restored copy.
  if (CompareFileTime(&now, &gWatch.lastWrite) == 0) return 0;
  gWatch.lastWrite = now;
  return 1;
}
