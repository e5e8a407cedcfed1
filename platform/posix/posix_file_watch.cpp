// Watching one file for the editor's test game: inotify on the file's folder
// (an editor saves by writing a new file and renaming it over the old one, so
// the file itself cannot be watched), filtered by the file's name. Elsewhere
// (the web page) nothing is watched. No heap: one fixed slot.
#include "platform/platform.h"
#include "platform/posix/posix_port.h"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {

struct FileWatch {
  int fd = -1;
  char name[256] = {};
};
FileWatch gWatch;

}  // namespace

PlatformHandle PlatformWatchFile(const char* path) {
  char host[4096];
  if (!PosixResolvePath(path, host, sizeof host, 0)) return kNoHandle;
  const char* slash = std::strrchr(host, '/');
  const char* name = slash ? slash + 1 : host;
  if (std::strlen(name) >= sizeof gWatch.name || name[0] == '\0') return kNoHandle;
  char folder[4096];
  if (slash) {
    const std::size_t n = static_cast<std::size_t>(slash - host);
    std::memcpy(folder, host, n);
    folder[n] = '\0';
    if (n == 0) std::strcpy(folder, "/");
  } else {
    std::strcpy(folder, ".");
  }
  if (gWatch.fd >= 0) close(gWatch.fd);
  gWatch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (gWatch.fd < 0) return kNoHandle;
  if (inotify_add_watch(gWatch.fd, folder, IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    close(gWatch.fd);
    gWatch.fd = -1;
    return kNoHandle;
  }
  std::strcpy(gWatch.name, name);
  return &gWatch;
}

int PlatformWatchedFileChanged(PlatformHandle watch) {
  if (watch != &gWatch || gWatch.fd < 0) return 0;
  int changed = 0;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(gWatch.fd, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more to read
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      if (event.len != 0 && std::strcmp(name, gWatch.name) == 0) changed = 1;
      if (event.mask & IN_Q_OVERFLOW) changed = 1;  // events were lost: look again
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
  return changed;
}

#else

PlatformHandle PlatformWatchFile(const char*) { return kNoHandle; }
int PlatformWatchedFileChanged(PlatformHandle) { return 0; }

#endif
