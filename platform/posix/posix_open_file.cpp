// The one way the engine and the tools open a file for reading on POSIX
// systems. A name can stand for a FIFO, a device, a socket or a folder as
// easily as for a file; none of those may hold up or steer a reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_port.h"

int PosixOpenRegularFile(const char* hostPath, bool followLinks) {
  int fd;
  // O_NONBLOCK: opening a FIFO without a writer (or a serial line) returns at
  // once instead of waiting. O_NOCTTY: a terminal never becomes ours.
  do {
    fd = open(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  } while (fd < 0 && errno == EINTR);
  // A socket refuses the open itself.
  if (fd < 0) return errno == ENXIO ? kPosixNotRegularFile : -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kPosixNotRegularFile;
  }
  // Reads of a regular file block only on the disk; keep them plain.
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
