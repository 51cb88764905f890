// Slabs are kept for the whole run; a freed slot is reused by the next record of its size. Under
// AddressSanitizer every record comes from the global allocator, so use after free is still caught.
#include "platform/core/slab.h"

#include <array>
#include <mutex>
#include <new>

namespace ng::detail {

#if defined(__SANITIZE_ADDRESS__)

void* slabAllocate(std::size_t size) { return ::operator new(size, std::align_val_t{64}); }
void slabFree(void* p, std::size_t size) noexcept { ::operator delete(p, size, std::align_val_t{64}); }

#else

namespace {

// A size is a multiple of its type's alignment, so slots of a size rounded up to 8 keep every type of
// alignment up to 16 aligned in a slab that starts on a cache line.
constexpr std::size_t kGrain = 8;
constexpr std::align_val_t kSlabAlign{64};
constexpr std::size_t kLargestPooled = 1024;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeSlot {
  FreeSlot* next;
};

struct SizeClass {
  FreeSlot* free = nullptr;
  char* bump = nullptr;
  char* end = nullptr;
};

struct Pool {
  std::mutex mutex;
  std::array<SizeClass, kLargestPooled / kGrain> classes;
};

// Never destroyed: components of static objects may outlive every other static.
Pool& pool() {
  static Pool* p = new Pool();
  return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* slabAllocate(std::size_t size) {
  if (size == 0 || size > kLargestPooled) return ::operator new(size, kSlabAlign);
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  SizeClass& sc = p.classes[classOf(size)];
  if (FreeSlot* f = sc.free) {
    sc.free = f->next;
    return f;
  }
  const std::size_t slot = (classOf(size) + 1) * kGrain;
  if (!sc.bump || static_cast<std::size_t>(sc.end - sc.bump) < slot) {
    sc.bump = static_cast<char*>(::operator new(kSlabBytes, kSlabAlign));
    sc.end = sc.bump + kSlabBytes;
  }
  void* out = sc.bump;
  sc.bump += slot;
  return out;
}

void slabFree(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0 || size > kLargestPooled) {
    ::operator delete(p, size, kSlabAlign);
    return;
  }
  Pool& pl = pool();
  std::lock_guard lock(pl.mutex);
  SizeClass& sc = pl.classes[classOf(size)];
  auto* f = static_cast<FreeSlot*>(p);
  f->next = sc.free;
  sc.free = f;
}

#endif

}  // namespace ng::detail
