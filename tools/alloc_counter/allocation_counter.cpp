#include "tools/alloc_counter/allocation_counter.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define MUROK_COUNT_WITH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MUROK_COUNT_WITH_SANITIZER 1
#endif
#endif

namespace {
volatile bool gCounting = false;
volatile long gAllocations = 0;
inline void Count() {
  if (gCounting) gAllocations = gAllocations + 1;
}
}  // namespace

void SetAllocationCounting(bool on) { gCounting = on; }
long AllocationCount() { return gAllocations; }
void ResetAllocationCount() { gAllocations = 0; }

#ifdef MUROK_COUNT_WITH_SANITIZER
// The sanitizer owns malloc and operator new; it reports every allocation to this hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                        void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) { Count(); }
void OnFree(const volatile void*) {}
}  // namespace
void InstallAllocationCounter() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
#else
// Without a sanitizer, malloc and friends are interposed here and passed on
// to the C library; operator new goes through malloc.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
void* malloc(size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
  Count();
  return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
  Count();
  return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
  Count();
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
  Count();
  void* p = __libc_memalign(a, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
void InstallAllocationCounter() {}
#endif
