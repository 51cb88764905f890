#pragma once
// Handles to engine objects: an index and a generation into one process-wide slot table. A handle reads
// as empty once its target is destroyed, so a stale `instance` is absent instead of dangling.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ng {

class Object;

struct ObjectRef {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectRef&) const = default;
};

namespace detail {
class ObjectTable {
 public:
  ObjectRef add(Object* object);
  void remove(ObjectRef ref);
  Object* get(ObjectRef ref) const {
    if (ref.generation == 0 || ref.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[ref.index];
    return s.generation == ref.generation ? s.object : nullptr;
  }
  size_t liveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};
// One table for the process, set up before any other static (it needs no constructor to run), so a
// handle check is a few loads with no call.
extern constinit ObjectTable g_objectTable;
inline ObjectTable& objectTable() { return g_objectTable; }
}  // namespace detail

// Base of scene objects and components: anything a handle can point at.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectRef ref() const { return ref_; }
  // False from the moment it is destroyed (handles read empty), even while its memory waits to be freed.
  bool alive() const { return ref_.generation != 0 && detail::objectTable().get(ref_) == this; }

 protected:
  // Removes the object from the handle table: every handle to it reads empty from now on.
  void retire();

 private:
  ObjectRef ref_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ref_(target ? static_cast<const Object*>(target)->ref() : ObjectRef{}) {}
  template <typename U>
    requires std::is_base_of_v<T, U>
  Handle(const Handle<U>& other) : ref_(other.ref()) {}

  T* get() const { return static_cast<T*>(detail::objectTable().get(ref_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  ObjectRef ref() const { return ref_; }
  void reset() { ref_ = {}; }

  static Handle fromRef(ObjectRef r) {
    Handle h;
    h.ref_ = r;
    return h;
  }

 private:
  ObjectRef ref_;
};

// A handle of a derived type, empty when the target is not a U.
template <typename U, typename T>
Handle<U> handleCast(const Handle<T>& h) {
  return Handle<U>(dynamic_cast<U*>(h.get()));
}

}  // namespace ng
