#pragma once
// Answers a service gives "a frame later": queued in one frame, run at the end of a later one, in the
// order they were queued. What a queued call queues in turn waits for the next frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/time.h"

namespace ng {

class NextFrameQueue {
 public:
  void post(std::function<void()> fn) { queue_.push_back({Time::frameCount(), std::move(fn)}); }

  void runDue() {
    if (queue_.empty()) return;
    const uint64_t now = Time::frameCount();
    std::vector<Queued> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
      if (it->afterFrame < now) {
        due.push_back(std::move(*it));
        it = queue_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& q : due) q.fn();
  }

 private:
  struct Queued {
    uint64_t afterFrame;
    std::function<void()> fn;
  };
  std::vector<Queued> queue_;
};

}  // namespace ng
