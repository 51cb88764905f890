#pragma once
// Pointer events of the interface and the interface that components implement to receive them.
//
// An event goes to the topmost raycast target under the pointer, or, when that object takes no event of
// the kind, to the nearest parent that does. Every handler component on that object gets it.
#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/vec.h"

namespace ng {

class SceneObject;

enum PointerEventBits : uint32_t {
  kPointerEnter = 1u << 0,
  kPointerExit = 1u << 1,
  kPointerDown = 1u << 2,
  kPointerUp = 1u << 3,
  kPointerClick = 1u << 4,
  kBeginDrag = 1u << 5,
  kDrag = 1u << 6,
  kEndDrag = 1u << 7,
  kAllPointerEvents = 0xFFu,
};

struct PointerEvent {
  // Window pixels, y up from the bottom-left (the input service's convention).
  Vec2 position;
  // Movement since the previous event of this press (drag events: their deltas add up to the whole move).
  Vec2 delta;
  Vec2 pressPosition;
  bool dragging = false;
  // The object the pointer is over (the raycast hit), which may be a child of the receiver.
  Handle<SceneObject> hit;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // The kinds this component takes; a kind it does not take passes on to its parents. All by default.
  virtual uint32_t pointerEvents() const { return kAllPointerEvents; }

  virtual void onPointerEnter(const PointerEvent&) {}
  virtual void onPointerExit(const PointerEvent&) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace ng
