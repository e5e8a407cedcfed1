// Files on POSIX systems. Handles are file descriptors plus one, so that a
// valid handle is never null. Plain system calls and fixed buffers: opening,
// reading and writing allocate nothing, which keeps level loads and
// screenshots inside a running game free of the heap.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/posix_port.h"

namespace {
constexpr std::size_t kMaxHostPath = 4096;

bool Exists(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0;
}

// Appends text to out at *len; false when it does not fit.
bool Append(char* out, std::size_t outSize, std::size_t* len, const char* text, std::size_t n) {
  if (*len + n + 1 > outSize) return false;
  std::memcpy(out + *len, text, n);
  *len += n;
  out[*len] = 0;
  return true;
}

// Finds in folder dir an entry equal to name ignoring ASCII case. Of several,
// the one first in byte order wins, so the choice does not depend on the
// order of the directory.
bool FindNoCase(const char* dir, const char* name, char* found, std::size_t foundSize) {
  DIR* d = opendir(dir[0] ? dir : ".");
  if (!d) return false;
  bool have = false;
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name) != 0) continue;
    if (have && std::strcmp(entry->d_name, found) >= 0) continue;
    if (std::strlen(entry->d_name) + 1 > foundSize) continue;
    std::strcpy(found, entry->d_name);
    have = true;
  }
  closedir(d);
  return have;
}

PlatformHandle HandleOf(int fd) { return reinterpret_cast<PlatformHandle>(static_cast<intptr_t>(fd) + 1); }
int FdOf(PlatformHandle h) { return static_cast<int>(reinterpret_cast<intptr_t>(h) - 1); }
}  // namespace

int PosixResolvePath(const char* enginePath, char* out, std::size_t outSize, int forCreate) {
  if (outSize == 0) return 0;
  out[0] = 0;
  if (!enginePath) return 0;
  std::size_t n = std::strlen(enginePath);
  if (n + 1 > outSize) return 0;
  for (std::size_t i = 0; i <= n; ++i) out[i] = enginePath[i] == '\\' ? '/' : enginePath[i];
  if (n == 0) return 0;
  if (Exists(out)) return 1;

  // Not there as written: walk it component by component.
  char written[kMaxHostPath];
  if (n + 1 > sizeof written) return 0;
  std::memcpy(written, out, n + 1);
  char resolved[kMaxHostPath];
  std::size_t len = 0;
  resolved[0] = 0;
  const char* p = written;
  if (*p == '/') {
    Append(resolved, sizeof resolved, &len, "/", 1);
    while (*p == '/') ++p;
  }
  while (*p) {
    const char* end = std::strchr(p, '/');
    std::size_t compLen = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    bool last = true;
    for (const char* q = p + compLen; *q; ++q)
      if (*q != '/') last = false;
    char comp[kMaxHostPath];
    std::memcpy(comp, p, compLen);
    comp[compLen] = 0;

    if (len > 0 && resolved[len - 1] != '/' && !Append(resolved, sizeof resolved, &len, "/", 1)) return 0;
    std::size_t folderEnd = len;
    if (!Append(resolved, sizeof resolved, &len, comp, compLen)) return 0;
    if (!Exists(resolved)) {
      char folder[kMaxHostPath];
      std::memcpy(folder, resolved, folderEnd);
      folder[folderEnd] = 0;
      char found[256];
      if (FindNoCase(folder, comp, found, sizeof found)) {
        len = folderEnd;
        resolved[len] = 0;
        if (!Append(resolved, sizeof resolved, &len, found, std::strlen(found))) return 0;
      } else if (!(forCreate && last)) {
        return 0;
      }
    }
    p += compLen;
    while (*p == '/') ++p;
  }
  if (len + 1 > outSize) return 0;
  std::memcpy(out, resolved, len + 1);
  return 1;
}

PlatformHandle PlatformOpenFileForReading(const char* path) {
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 0)) return kNoHandle;
  int fd;
  do {
    fd = open(host, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoHandle;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kNoHandle;
  }
  return HandleOf(fd);
}

PlatformHandle PlatformCreateFileForWriting(const char* path) {
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 1) && host[0] == 0) return kNoHandle;
  int fd;
  do {
    fd = open(host, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoHandle : HandleOf(fd);
}

int PlatformReadFile(PlatformHandle file, void* buffer, uint32_t count, uint32_t* done) {
  uint32_t total = 0;
  int ok = 1;
  while (total < count) {
    ssize_t n = read(FdOf(file), static_cast<char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = 0;
    if (n <= 0) break;
    total += static_cast<uint32_t>(n);
  }
  if (done) *done = total;
  return ok;
}

int PlatformWriteFile(PlatformHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  uint32_t total = 0;
  int ok = 1;
  while (total < count) {
    ssize_t n = write(FdOf(file), static_cast<const char*>(buffer) + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = 0;
      break;
    }
    total += static_cast<uint32_t>(n);
  }
  if (done) *done = total;
  return ok;
}

uint64_t PlatformFileSize(PlatformHandle file) {
  struct stat st {};
  if (fstat(FdOf(file), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

void PlatformCloseFile(PlatformHandle file) {
  if (file != kNoHandle) close(FdOf(file));
}
