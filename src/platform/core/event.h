#pragma once
// Multicast events. Handlers run in the order they were added. A handler added during a raise waits for
// the next raise; a handler removed during a raise is not called again, even in that raise (its owner may
// be gone).
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace ng {

template <typename... Args>
class Event {
 public:
  using Id = uint64_t;
  using Fn = std::function<void(Args...)>;

  Id add(Fn fn) { return addKeyed(std::move(fn), nullptr, {}); }

  // Adds a member function; remove(owner, method) takes it off again.
  template <typename C, typename M>
  Id add(C* owner, M method) {
    return addKeyed([owner, method](Args... a) { (owner->*method)(a...); }, owner, keyOf(method));
  }

  void remove(Id id) {
    for (auto& e : entries_)
      if (e.id == id) e.live = false;
    compact();
  }
  template <typename C, typename M>
  void remove(C* owner, M method) {
    auto key = keyOf(method);
    for (auto& e : entries_)
      if (e.live && e.owner == owner && e.method == key) {
        e.live = false;
        break;
      }
    compact();
  }
  // Removes every handler of one owner.
  void removeOwner(const void* owner) {
    for (auto& e : entries_)
      if (e.owner == owner) e.live = false;
    compact();
  }
  void clear() {
    for (auto& e : entries_) e.live = false;
    compact();
  }

  void raise(Args... args) {
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!entries_[i].live) continue;
      Fn fn = entries_[i].fn;  // the entry may move if a handler adds to the list
      fn(args...);
    }
    --raising_;
    compact();
  }
  void operator()(Args... args) { raise(args...); }

  size_t size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.live ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }

 private:
  struct MethodKey {
    unsigned char bytes[16] = {};
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  template <typename M>
  static MethodKey keyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
    MethodKey k;
    std::memcpy(k.bytes, &method, sizeof(M));
    return k;
  }
  struct Entry {
    Id id;
    Fn fn;
    const void* owner;
    MethodKey method;
    bool live;
  };
  Id addKeyed(Fn fn, const void* owner, MethodKey key) {
    Id id = ++nextId_;
    entries_.push_back({id, std::move(fn), owner, key, true});
    return id;
  }
  void compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  }

  std::vector<Entry> entries_;
  Id nextId_ = 0;
  int raising_ = 0;
};

}  // namespace ng
