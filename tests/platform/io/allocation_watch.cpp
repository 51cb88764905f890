// Replaces the global operator new of this test executable. Kept in its own file so the compiler does
// not see the replacement inline next to the deletes of other code.
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};
}  // namespace

void* operator new(size_t size) {
  if (gWatching.load(std::memory_order_relaxed)) {
    size_t seen = gLargest.load();
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace ngtest {

AllocationWatch::AllocationWatch() {
  gLargest = 0;
  gWatching = true;
}
AllocationWatch::~AllocationWatch() { gWatching = false; }
size_t AllocationWatch::largest() const { return gLargest.load(); }

}  // namespace ngtest
