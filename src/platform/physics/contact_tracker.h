#pragma once
// Turns "these two things touch in this step" into enter / stay / exit. Keys are stable ids handed out
// in creation order, so the event order repeats from run to run.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ng {

struct ContactPairKey {
  uint32_t a = 0;  // the smaller id
  uint32_t b = 0;
  static ContactPairKey of(uint32_t x, uint32_t y) { return x < y ? ContactPairKey{x, y} : ContactPairKey{y, x}; }
  uint64_t packed() const { return (uint64_t(a) << 32) | b; }
  bool operator==(const ContactPairKey&) const = default;
  bool involves(uint32_t id) const { return a == id || b == id; }
};

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

struct ContactChange {
  ContactPairKey key;
  ContactPhase phase;
  // The caller's record for this step (first touch of the pair); -1 for exits.
  int payload;
};

class ContactTracker {
 public:
  // Marks a pair as touching during the step being gathered. A pair touched twice keeps its first payload.
  void touch(uint32_t x, uint32_t y, int payload) { current_.push_back({ContactPairKey::of(x, y), payload}); }

  // Closes the step: compares with the previous one and appends the changes in key order.
  void endStep(std::vector<ContactChange>& out);

  // A thing left the world between steps (disabled, destroyed, deactivated): its pairs exit now and are not
  // reported again.
  void forget(uint32_t id, std::vector<ContactChange>& out);

  // Whether the pair touched in the last closed step.
  bool touching(uint32_t x, uint32_t y) const;
  size_t pairCount() const { return previous_.size(); }
  void clear() {
    previous_.clear();
    current_.clear();
  }

 private:
  struct Entry {
    ContactPairKey key;
    int payload;
  };
  std::vector<Entry> previous_;  // sorted by key, unique
  std::vector<Entry> current_;
};

}  // namespace ng
