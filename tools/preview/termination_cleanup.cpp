/*
 * Keeps a table of file paths to unlink when a termination signal arrives, and clears up files
 * left by processes that have already ended. Registration claims a slot, fills it and then arms
 * it, and the signal handler reads that same table without taking a lock. The leftover sweep is
 * separate: it goes only by the process id in each file name.
 */
#include "tools/preview/termination_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace murok_preview {
namespace {

constexpr int kSlots = 32;
constexpr size_t kPathBytes = 512;
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 armed
  char path[kPathBytes];
};
Slot gSlots[kSlots];
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// unlink is async-signal-safe; so is re-raising with the default action.
void OnTermination(int sig) {
  for (Slot& s : gSlots)
    if (s.state.load() == 2) unlink(s.path);
  signal(sig, SIG_DFL);
  // The signal is blocked while its own handler runs, so the raised one stays pending and ends the
  // process once this returns.
  raise(sig);
}

void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : kSignals) {
      struct sigaction previous {};
      sigaction(sig, nullptr, &previous);
      if (previous.sa_handler == SIG_IGN) continue;  // a terminal's nohup, say: keep ignoring it
      struct sigaction action {};
      action.sa_handler = OnTermination;
      sigemptyset(&action.sa_mask);
      sigaction(sig, &action, nullptr);
    }
  });
}

}  // namespace

int RemoveOnTermination(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  InstallOnce();
  for (int i = 0; i < kSlots; ++i) {
    // The exchange from 0 to 1 gives the slot to one caller. The handler skips state 1, so it
    // never sees a half-copied path.
    int expected = 0;
    if (!gSlots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
    gSlots[i].state.store(2);
    return i;
  }
  return -1;
}

void ForgetOnTermination(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[slot].state.store(0);
}

// With prefix "a-", "a-812-3" gives 812, while "a-812" gives -1 for want of the second dash. An
// eleventh digit also fails that dash test.
long ProcessIdInName(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return -1;
  size_t i = prefix.size();
  long pid = 0;
  const size_t digits = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - digits < 10) pid = pid * 10 + (name[i++] - '0');
  if (i == digits || i >= name.size() || name[i] != '-' || pid <= 0) return -1;
  return pid;
}

// Signal 0 only probes. A process that exists but may not be signalled gives EPERM and so counts
// as running.
bool ProcessHasEnded(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

int RemoveLeftoversOfEndedProcesses(const std::string& folder, const std::string& prefix) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const long pid = ProcessIdInName(it->path().filename().string(), prefix);
    if (pid < 0 || pid == static_cast<long>(getpid()) || !ProcessHasEnded(pid)) continue;
    // Kept apart from ec, so one file that cannot be removed does not end the loop.
    std::error_code removeError;
    if (!it->is_directory(removeError) && fs::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

}  // namespace murok_preview
