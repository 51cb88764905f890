#pragma once
// The scheduler's record of one running routine (engine-internal).
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/slab.h"

namespace ng {

// What a routine is known by beyond its waits: touched when it starts, ends or is looked up by host.
struct RoutineInfo {
  Handle<Component> host;
  const Component* hostRaw = nullptr;  // for lookups by host after it is destroyed
  std::function<bool()> cond;
  std::vector<uint64_t> waiters;
  std::string name;
};

// What every pass reads and every wait writes: one cache line per routine, the lines in start order.
struct alignas(64) RoutineState : detail::RoutineWaitState {
  // States come from slabs in start order, so a pass reads them one after another.
  static void* operator new(std::size_t size, std::align_val_t) { return detail::slabAllocate(size); }
  static void operator delete(void* p, std::size_t size, std::align_val_t) noexcept { detail::slabFree(p, size); }

  Routine::Handle h;
  double start = 0;
  double amount = 0;
  uint64_t waitFor = 0;
  uint64_t id = 0;
  std::unique_ptr<RoutineInfo> info = std::make_unique<RoutineInfo>();
};
static_assert(sizeof(RoutineState) == 64);

}  // namespace ng
