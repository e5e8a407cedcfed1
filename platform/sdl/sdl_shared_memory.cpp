// The editor's shared block and the editor's process on POSIX systems.
//
// A block name NAME is the shared-memory object "/NAME". The editor's process
// is watched through a pidfd where the kernel offers one, and otherwise by
// probing it with signal 0. The editor can shrink the object while it is
// mapped; the fault that a read or write of the lost part raises ends the
// engine with exit code 2, the code of every other bad block.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/futex.h>
#endif
#include <ctime>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {
enum class HandleKind { kMapping, kPidfd, kPid };

struct PosixHandle {
  HandleKind kind;
  int fd;     // the shared-memory object or the pidfd; -1 for kPid
  pid_t pid;  // kPid only
};

PosixHandle* AsHandle(PlatformHandle handle) { return static_cast<PosixHandle*>(handle); }

// The mapped block, for the fault handler.
volatile sig_atomic_t gHaveView = 0;
uintptr_t gViewStart = 0;
uintptr_t gViewEnd = 0;

void OnBusError(int signal, siginfo_t* info, void*) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  if (gHaveView && at >= gViewStart && at < gViewEnd) _exit(2);
  // Not the block: the fault is the program's own. Let it end the process as
  // it would have without this handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
}

void CatchFaultsOn(void* view, uint32_t size) {
  gViewStart = reinterpret_cast<uintptr_t>(view);
  gViewEnd = gViewStart + size;
  gHaveView = 1;
  struct sigaction onFault {};
  onFault.sa_sigaction = OnBusError;
  onFault.sa_flags = SA_SIGINFO;
  sigemptyset(&onFault.sa_mask);
  sigaction(SIGBUS, &onFault, nullptr);
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}
}  // namespace

PlatformHandle PlatformOpenSharedMemory(const char* name) {
  // An object name is one path component after the leading slash.
  if (name == nullptr || name[0] == 0 || std::strchr(name, '/') != nullptr) return kNoHandle;
  std::string path = std::string("/") + name;
  int fd = shm_open(path.c_str(), O_RDWR, 0);
  if (fd < 0) return kNoHandle;
  return new PosixHandle{HandleKind::kMapping, fd, 0};
}

void* PlatformMapSharedMemory(PlatformHandle mapping, uint32_t size) {
  PosixHandle* h = AsHandle(mapping);
  if (h == nullptr || h->kind != HandleKind::kMapping) return nullptr;
  // Touching a page beyond the end of a shorter object would raise SIGBUS.
  struct stat st {};
  if (fstat(h->fd, &st) != 0 || st.st_size < static_cast<off_t>(size)) return nullptr;
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, h->fd, 0);
  if (view == MAP_FAILED) return nullptr;
  CatchFaultsOn(view, size);
  return view;
}

void PlatformUnmapSharedMemory(void* view, uint32_t size) {
  if (view == nullptr) return;
  gHaveView = 0;
  munmap(view, size);
}

PlatformHandle PlatformOpenProcessForWaiting(uint32_t processId) {
  // 0 and the values that read as negative name process groups, not a process.
  if (processId == 0 || processId > static_cast<uint32_t>(INT_MAX)) return kNoHandle;
  pid_t pid = static_cast<pid_t>(processId);
  int fd = OpenPidfd(pid);
  if (fd >= 0) return new PosixHandle{HandleKind::kPidfd, fd, pid};
  if (errno == ESRCH) return kNoHandle;
  // No pidfd here (old kernel or filtered system call): probe with signal 0.
  // EPERM means the process exists but belongs to someone else.
  if (kill(pid, 0) != 0 && errno == ESRCH) return kNoHandle;
  return new PosixHandle{HandleKind::kPid, -1, pid};
}

int PlatformProcessHasEnded(PlatformHandle process) {
  PosixHandle* h = AsHandle(process);
  if (h == nullptr) return 0;
  if (h->kind == HandleKind::kPidfd) {
    pollfd p{h->fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0 ? 1 : 0;
  }
  if (h->kind == HandleKind::kPid) return kill(h->pid, 0) != 0 && errno == ESRCH ? 1 : 0;
  return 0;
}

void PlatformCloseHandle(PlatformHandle handle) {
  PosixHandle* h = AsHandle(handle);
  if (h == nullptr) return;
  if (h->fd >= 0) close(h->fd);
  delete h;
}

void PlatformWakeWordWaiters(uint32_t* word) {
#ifdef __linux__
  syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
#else
  (void)word;
#endif
}

void PlatformWaitForWord(const uint32_t* word, uint32_t seen, uint32_t timeoutMs) {
#ifdef __linux__
  // Not a private futex: the word is in memory shared with the editor's process,
  // whose wake after writing a request ends the wait at once. A word that no
  // longer equals seen, a signal or a lost page just return.
  timespec timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000000L};
  syscall(SYS_futex, const_cast<uint32_t*>(word), FUTEX_WAIT, seen, &timeout, nullptr, 0);
#else
  (void)word;
  (void)seen;
  (void)timeoutMs;
  usleep(1000);
#endif
}
