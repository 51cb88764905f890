#pragma once
// Slabs for small engine records made in bulk (components, routine states): one free list and one bump
// region per 8-byte size class, so records made one after another lie side by side in memory, which is
// how the frame's passes walk them. Slots start on 8-byte boundaries inside slabs aligned to 64 bytes, so
// a record whose size is a multiple of 64 starts on a cache line. Engine-internal.
#include <cstddef>

namespace ng::detail {

void* slabAllocate(std::size_t size);
void slabFree(void* p, std::size_t size) noexcept;

}  // namespace ng::detail
