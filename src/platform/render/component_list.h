#pragma once
// The enabled components of one kind, in the order they were enabled, held by handle so that a
// component destroyed without its disable call (engine teardown) simply reads as gone.
#include <algorithm>
#include <vector>

#include "platform/core/handle.h"

namespace ng {

template <typename T>
class ComponentList {
 public:
  void add(T* c) {
    if (std::find(items_.begin(), items_.end(), Handle<T>(c)) == items_.end()) items_.push_back(Handle<T>(c));
  }
  void remove(T* c) {
    std::erase_if(items_, [c](const Handle<T>& h) { return h.get() == c || !h; });
  }
  std::vector<T*> live() {
    std::vector<T*> out;
    out.reserve(items_.size());
    bool stale = false;
    for (const Handle<T>& h : items_) {
      if (T* t = h.get()) out.push_back(t);
      else stale = true;
    }
    if (stale) std::erase_if(items_, [](const Handle<T>& h) { return !h; });
    return out;
  }

 private:
  std::vector<Handle<T>> items_;
};

// One list per type for the whole process (there is one engine at a time).
template <typename T>
ComponentList<T>& enabledList() {
  static ComponentList<T> list;
  return list;
}

}  // namespace ng
