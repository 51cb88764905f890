#pragma once
// Press feedback for toolkit buttons, driven by the toolkit's pointer events on the same object: the
// button shrinks, grows, sinks or rises while pressed and comes back on release.
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/pointer.h"

// A drop shadow under an interface element; the press look switches it off while the button is down.
class ShadowEffect : public ng::Component {
 public:
  ng::Color effectColor{0, 0, 0, 0.5f};
  ng::Vec2 effectDistance{1, -1};
};

class ButtonEffect : public ng::Component, public ng::PointerHandler {
 public:
  enum class EffectType { zoomOut = 0, zoomIn = 1, moveDown = 2, moveUp = 3, none = 4 };

  EffectType effectType = EffectType::zoomOut;
  ng::Vec3 actualScale{1, 1, 1};
  ng::Vec3 actualPos;
  float moveValue = 5;
  int isButtonClicked = 0;
  bool isShadowEffectPresent = false;
  ng::Handle<ShadowEffect> _shadow;

  void onFirstFrame() override;

  uint32_t pointerEvents() const override {
    return ng::kPointerDown | ng::kPointerUp | ng::kPointerClick | ng::kPointerEnter | ng::kPointerExit |
           ng::kBeginDrag;
  }
  void onPointerDown(const ng::PointerEvent&) override;
  void onPointerUp(const ng::PointerEvent&) override;
  void onPointerClick(const ng::PointerEvent&) override { OnButtonUp(); }
  void onPointerExit(const ng::PointerEvent&) override { OnButtonUp(); }
  void onBeginDrag(const ng::PointerEvent&) override { onClick(); }
  void onPointerEnter(const ng::PointerEvent&) override;

  // The press look and the release look.
  void onClick();
  void OnButtonUp();
};
