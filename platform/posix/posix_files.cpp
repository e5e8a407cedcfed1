// Files on POSIX systems. Handles are file descriptors plus one, so that a
// valid handle is never null. Plain system calls and fixed buffers: opening,
// reading and writing allocate nothing, which keeps level loads and
// screenshots inside a running game free of the heap.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/posix_port.h"

namespace {
constexpr std::size_t kMaxHostPath = 4096;
constexpr std::size_t kMaxName = 256;

bool Exists(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0;
}

// Calls visit(name) for every entry of folder dir ("" is the working
// directory). On Linux the entries are read with getdents64 into a stack
// buffer: opendir would allocate, and a screenshot or a level change inside
// a running game must not touch the heap.
template <typename Visit>
void ForEachEntry(const char* dir, Visit visit) {
#ifdef __linux__
  int fd = open(dir[0] ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buf[8192];
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
      unsigned short length;
      std::memcpy(&length, buf + at + 16, sizeof length);
      visit(static_cast<const char*>(buf + at + 19));
      at += length;
    }
  }
  close(fd);
#else
  DIR* d = opendir(dir[0] ? dir : ".");
  if (!d) return;
  while (dirent* entry = readdir(d)) visit(static_cast<const char*>(entry->d_name));
  closedir(d);
#endif
}

// The entry of dir equal to name ignoring ASCII case, other than name itself,
// that comes next after previous in byte order ("" for the first).
bool NextNoCaseMatch(const char* dir, const char* name, const char* previous, char* found) {
  bool have = false;
  ForEachEntry(dir, [&](const char* entry) {
    if (strcasecmp(entry, name) != 0 || std::strcmp(entry, name) == 0) return;
    if (std::strcmp(entry, previous) <= 0) return;
    if (have && std::strcmp(entry, found) >= 0) return;
    if (std::strlen(entry) >= kMaxName) return;
    std::strcpy(found, entry);
    have = true;
  });
  return have;
}

// Resolves the components in rest onto resolved (length len): each one as
// written if it exists, else every other spelling in byte order until the
// rest of the path resolves too.
bool ResolveRest(char* resolved, std::size_t len, const char* rest, bool forCreate) {
  while (*rest == '/') ++rest;
  if (*rest == 0) return true;
  const char* end = std::strchr(rest, '/');
  std::size_t compLen = end ? static_cast<std::size_t>(end - rest) : std::strlen(rest);
  if (compLen >= kMaxName) return false;
  char comp[kMaxName];
  std::memcpy(comp, rest, compLen);
  comp[compLen] = 0;
  bool last = true;
  for (const char* q = rest + compLen; *q; ++q)
    if (*q != '/') last = false;

  std::size_t base = len;
  if (base > 0 && resolved[base - 1] != '/') resolved[base++] = '/';
  if (base + kMaxName + 1 > kMaxHostPath) return false;
  char folder[kMaxHostPath];
  std::memcpy(folder, resolved, len);
  folder[len] = 0;

  auto tryName = [&](const char* name) {
    std::size_t n = std::strlen(name);
    std::memcpy(resolved + base, name, n + 1);
    return ResolveRest(resolved, base + n, rest + compLen, forCreate);
  };
  std::memcpy(resolved + base, comp, compLen + 1);
  if (Exists(resolved) && tryName(comp)) return true;
  char previous[kMaxName] = "";
  char found[kMaxName];
  while (NextNoCaseMatch(folder, comp, previous, found)) {
    if (tryName(found)) return true;
    std::strcpy(previous, found);
  }
  if (forCreate && last) {
    std::memcpy(resolved + base, comp, compLen + 1);
    return true;
  }
  resolved[len] = 0;
  return false;
}

PlatformHandle HandleOf(int fd) { return reinterpret_cast<PlatformHandle>(static_cast<intptr_t>(fd) + 1); }
int FdOf(PlatformHandle h) { return static_cast<int>(reinterpret_cast<intptr_t>(h) - 1); }
}  // namespace

int PosixResolvePath(const char* enginePath, char* out, std::size_t outSize, int forCreate) {
  if (outSize == 0) return 0;
  out[0] = 0;
  if (!enginePath) return 0;
  std::size_t n = std::strlen(enginePath);
  if (n + 1 > outSize || n + 1 > kMaxHostPath) return 0;
  for (std::size_t i = 0; i <= n; ++i) out[i] = enginePath[i] == '\\' ? '/' : enginePath[i];
  if (n == 0) return 0;
  if (Exists(out)) return 1;

  // Not there as written: walk it component by component.
  char resolved[kMaxHostPath];
  std::size_t len = 0;
  if (out[0] == '/') resolved[len++] = '/';
  resolved[len] = 0;
  if (!ResolveRest(resolved, len, out, forCreate != 0)) return 0;
  std::size_t total = std::strlen(resolved);
  if (total + 1 > outSize) return 0;
  std::memcpy(out, resolved, total + 1);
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
