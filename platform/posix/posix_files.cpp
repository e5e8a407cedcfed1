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
#include <utility>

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
  int fd = open(dir[0] ? dir : ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

// Folders kept per path component while a spelling is looked for. Two
// spellings of one folder (assets and Assets) are common; eight is plenty,
// and the bound keeps every lookup linear in the path's length.
constexpr int kMaxSpellings = 8;

// The spellings of one component in one folder, in the order they are tried:
// the name as written first, then the entries equal to it ignoring ASCII case
// in byte order.
struct Spellings {
  int count = 0;
  char names[kMaxSpellings][kMaxName];
};

void FindSpellings(const char* dir, const char* name, Spellings& out) {
  out.count = 0;
  std::size_t n = std::strlen(name);
  std::memcpy(out.names[out.count++], name, n + 1);
  ForEachEntry(dir, [&](const char* entry) {
    if (strcasecmp(entry, name) != 0 || std::strcmp(entry, name) == 0) return;
    // Keep the smallest ones, sorted, after the name as written.
    int at = out.count;
    while (at > 1 && std::strcmp(entry, out.names[at - 1]) < 0) --at;
    if (at >= kMaxSpellings) return;
    int last = out.count < kMaxSpellings ? out.count : kMaxSpellings - 1;
    for (int i = last; i > at; --i) std::memcpy(out.names[i], out.names[i - 1], kMaxName);
    std::memcpy(out.names[at], entry, n + 1);  // equal ignoring case: the same length
    if (out.count < kMaxSpellings) ++out.count;
  });
}

// The folders reached so far, each by the first spelling that reached it.
struct Folders {
  int count = 0;
  char paths[kMaxSpellings][kMaxHostPath];
  dev_t device[kMaxSpellings];
  ino_t inode[kMaxSpellings];
};

// Appends name to folder (length len) in out; false when it does not fit.
bool Join(const char* folder, std::size_t len, const char* name, char* out) {
  std::size_t n = std::strlen(name);
  std::size_t at = len;
  if (len + n + 2 > kMaxHostPath) return false;
  std::memcpy(out, folder, len);
  if (at > 0 && out[at - 1] != '/') out[at++] = '/';
  std::memcpy(out + at, name, n + 1);
  return true;
}

// Walks path (already with '/') component by component: every folder that
// matches so far, in the order of its spellings, is searched for the next
// component. Folders are searched breadth first and a folder reached twice
// (links such as x -> . and X -> .) is kept once, so no folder is searched
// twice for the same component.
bool ResolveWalk(const char* path, char* resolved, bool forCreate) {
  static_assert(sizeof(Folders) * 2 + sizeof(Spellings) < 96 * 1024, "kept on the stack");
  Folders buffers[2];
  Folders* current = &buffers[0];
  Folders* next = &buffers[1];
  current->count = 1;
  current->paths[0][0] = path[0] == '/' ? '/' : 0;
  current->paths[0][1] = 0;
  const char* rest = path;
  for (;;) {
    while (*rest == '/') ++rest;
    if (*rest == 0) return false;
    const char* end = std::strchr(rest, '/');
    std::size_t compLen = end ? static_cast<std::size_t>(end - rest) : std::strlen(rest);
    if (compLen >= kMaxName) return false;
    char comp[kMaxName];
    std::memcpy(comp, rest, compLen);
    comp[compLen] = 0;
    rest += compLen;
    bool last = true;
    for (const char* q = rest; *q; ++q)
      if (*q != '/') last = false;

    next->count = 0;
    Spellings spellings;
    for (int f = 0; f < current->count; ++f) {
      const char* folder = current->paths[f];
      std::size_t folderLen = std::strlen(folder);
      FindSpellings(folder, comp, spellings);
      for (int s = 0; s < spellings.count; ++s) {
        char candidate[kMaxHostPath];
        if (!Join(folder, folderLen, spellings.names[s], candidate)) return false;
        struct stat st {};
        if (stat(candidate, &st) != 0) continue;
        if (last) {
          std::strcpy(resolved, candidate);
          return true;
        }
        if (!S_ISDIR(st.st_mode) || next->count == kMaxSpellings) continue;
        bool seen = false;
        for (int k = 0; k < next->count; ++k)
          if (next->device[k] == st.st_dev && next->inode[k] == st.st_ino) seen = true;
        if (seen) continue;
        std::strcpy(next->paths[next->count], candidate);
        next->device[next->count] = st.st_dev;
        next->inode[next->count] = st.st_ino;
        ++next->count;
      }
    }
    if (last) {
      // A new file keeps its spelling, in the first folder that matched.
      return forCreate && Join(current->paths[0], std::strlen(current->paths[0]), comp, resolved);
    }
    if (next->count == 0) return false;
    std::swap(current, next);
  }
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
  if (!ResolveWalk(out, resolved, forCreate != 0)) return 0;
  std::size_t total = std::strlen(resolved);
  if (total + 1 > outSize) return 0;
  std::memcpy(out, resolved, total + 1);
  return 1;
}

PlatformHandle PlatformOpenFileForReading(const char* path) {
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 0)) return kNoHandle;
  int fd = PosixOpenRegularFile(host);
  return fd < 0 ? kNoHandle : HandleOf(fd);
}

PlatformHandle PlatformOpenPlainFileForReading(const char* path) {
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 0)) return kNoHandle;
  int fd = PosixOpenRegularFile(host, false);
  return fd < 0 ? kNoHandle : HandleOf(fd);
}

int PlatformCreateFolder(const char* path) {
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 1) && host[0] == 0) return 0;
  return mkdir(host, 0777) == 0;
}

PlatformHandle PlatformCreateNewFile(const char* path) {
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 1) && host[0] == 0) return kNoHandle;
  int fd;
  // O_EXCL: an existing name, a link included (dangling or not), is never
  // opened, so nothing but the new file is ever written.
  do {
    fd = open(host, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoHandle : HandleOf(fd);
}

int PlatformReplaceFile(const char* from, const char* to) {
  char hostFrom[kMaxHostPath], hostTo[kMaxHostPath];
  if (!PosixResolvePath(from, hostFrom, sizeof hostFrom, 0)) return 0;
  if (!PosixResolvePath(to, hostTo, sizeof hostTo, 1) && hostTo[0] == 0) return 0;
  // rename replaces the name itself: a link there is replaced, not followed.
  return rename(hostFrom, hostTo) == 0;
}

int PlatformDeleteFile(const char* path) {
  // forCreate: a dangling link does not resolve, yet it is there to remove.
  char host[kMaxHostPath];
  if (!PosixResolvePath(path, host, sizeof host, 1)) return 0;
  struct stat st {};
  if (lstat(host, &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return unlink(host) == 0;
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
