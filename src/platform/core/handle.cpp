/*
 * Gives an Object its slot in the handle table at construction and takes it back in retire(),
 * which does nothing the second time, so the destructor may follow an early call.
 */
#include "platform/core/handle.h"

namespace ng {
namespace detail {

ObjectRef ObjectTable::add(Object* object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.object = object;
  // A new slot goes to 1, removal makes it 2 and reuse 3, so old handles miss; a wrap skips 0,
  // which means empty.
  if (++s.generation == 0) s.generation = 1;
  return {index, s.generation};
}

void ObjectTable::remove(ObjectRef ref) {
  if (ref.generation == 0 || ref.index >= slots_.size()) return;
  Slot& s = slots_[ref.index];
  if (s.generation != ref.generation) return;
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(ref.index);
}

constinit ObjectTable g_objectTable;
}  // namespace detail

Object::Object() : ref_(detail::objectTable().add(this)) {}
Object::~Object() { retire(); }
void Object::retire() {
  if (ref_.generation != 0) {
    detail::objectTable().remove(ref_);
    ref_.generation = 0;
  }
}

}  // namespace ng
