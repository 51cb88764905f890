/*
 * Finds contact changes by comparing two sorted lists of pairs. touch() fills current_ in any
 * order, and endStep() sorts it, merges it with previous_ and makes it the new previous_. forget()
 * and touching() rely on previous_ staying sorted and free of duplicates between steps.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace ng {

namespace {
bool keyLess(const ContactPairKey& l, const ContactPairKey& r) { return l.packed() < r.packed(); }
}  // namespace

void ContactTracker::endStep(std::vector<ContactChange>& out) {
  // Stable sort keeps the first touch of a pair in front, so unique() keeps its payload.
  std::stable_sort(current_.begin(), current_.end(), [](const Entry& l, const Entry& r) { return keyLess(l.key, r.key); });
  current_.erase(std::unique(current_.begin(), current_.end(), [](const Entry& l, const Entry& r) { return l.key == r.key; }),
                 current_.end());

  size_t i = 0, j = 0;
  // Merges by key: previous {1-2, 1-3} and current {1-3, 2-4} give Exit 1-2, Stay 1-3, Enter 2-4.
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && keyLess(previous_[i].key, current_[j].key))) {
      out.push_back({previous_[i].key, ContactPhase::Exit, -1});
      ++i;
    } else if (i == previous_.size() || keyLess(current_[j].key, previous_[i].key)) {
      out.push_back({current_[j].key, ContactPhase::Enter, current_[j].payload});
      ++j;
    } else {
      out.push_back({current_[j].key, ContactPhase::Stay, current_[j].payload});
      ++i;
      ++j;
    }
  }
  previous_.swap(current_);
  current_.clear();
}

// Pairs found only in current_ go without an event, since their Enter was not reported. Removal
// keeps the order, so previous_ stays searchable.
void ContactTracker::forget(uint32_t id, std::vector<ContactChange>& out) {
  auto gone = [&](const Entry& e) { return e.key.involves(id); };
  for (const Entry& e : previous_)
    if (gone(e)) out.push_back({e.key, ContactPhase::Exit, -1});
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
  current_.erase(std::remove_if(current_.begin(), current_.end(), gone), current_.end());
}

bool ContactTracker::touching(uint32_t x, uint32_t y) const {
  ContactPairKey k = ContactPairKey::of(x, y);
  // The payload 0 is a filler; the comparison looks at keys alone.
  return std::binary_search(previous_.begin(), previous_.end(), Entry{k, 0},
                            [](const Entry& l, const Entry& r) { return keyLess(l.key, r.key); });
}

}  // namespace ng
