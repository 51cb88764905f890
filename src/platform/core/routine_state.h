#pragma once
// The scheduler's record of one running routine (engine-internal).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace ng {

struct RoutineState {
  uint64_t id = 0;
  Handle<Component> host;
  const Component* hostRaw = nullptr;  // for lookups by host after it is destroyed
  std::string name;
  Routine::Handle h;
  WaitKind kind = WaitKind::None;
  double amount = 0;
  double start = 0;
  uint64_t startFrame = 0;
  uint64_t startStep = 0;
  uint64_t startPass = 0;
  std::function<bool()> cond;
  uint64_t waitFor = 0;
  std::vector<uint64_t> waiters;
  bool running = false;
  bool ended = false;
};

}  // namespace ng
