#include "tools/preview/block_guard.h"

#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace murok_preview {
namespace {

struct Guard {
  std::atomic<uintptr_t> begin{0};
  std::atomic<size_t> size{0};
  std::atomic<bool> faulted{false};
};
constexpr int kGuards = 8;
Guard gGuards[kGuards];
struct sigaction gPrevious;

// Only async-signal-safe work: atomics and mmap.
void OnBusError(int sig, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Guard& g : gGuards) {
    const uintptr_t begin = g.begin.load();
    const size_t size = g.size.load();
    if (begin == 0 || at < begin || at - begin >= size) continue;
    // The same range, now private: the faulting access is retried and succeeds.
    mmap(reinterpret_cast<void*>(begin), size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
         0);
    g.faulted.store(true);
    return;
  }
  // Not ours: whatever handled the signal before (by default, the end).
  if (gPrevious.sa_flags & SA_SIGINFO) {
    if (gPrevious.sa_sigaction) return gPrevious.sa_sigaction(sig, info, context);
  } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN && gPrevious.sa_handler) {
    return gPrevious.sa_handler(sig);
  }
  signal(SIGBUS, SIG_DFL);  // the access faults again, now fatally
}

void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPrevious);
  });
}

}  // namespace

int GuardMapping(void* view, size_t size) {
  InstallOnce();
  for (int i = 0; i < kGuards; ++i) {
    uintptr_t expected = 0;
    if (gGuards[i].begin.compare_exchange_strong(expected, 1)) {  // taken, not yet active
      gGuards[i].faulted.store(false);
      gGuards[i].size.store(size);
      gGuards[i].begin.store(reinterpret_cast<uintptr_t>(view));
      return i;
    }
  }
  return -1;
}

void UnguardMapping(int guard) {
  if (guard < 0 || guard >= kGuards) return;
  gGuards[guard].size.store(0);
  gGuards[guard].begin.store(0);
}

bool GuardedMappingFaulted(int guard) { return guard >= 0 && guard < kGuards && gGuards[guard].faulted.load(); }

}  // namespace murok_preview
