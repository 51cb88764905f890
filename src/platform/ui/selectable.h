#pragma once
// Interactive elements: the shared press/hover state and its looks (Selectable), Button, the bool
// "animator" that looks can follow (UiBoolAnimator), and EventTrigger (bindings per pointer event).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer.h"

namespace ng {

class Graphic;
class Texture;

enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  float colorMultiplier = 1.0f;
};

// Bool parameters by name, and one look (colour and scale) that follows a chosen parameter. Selectables
// with the Animation transition set "pressed", "highlighted" and "disabled"; game code sets its own.
class UiBoolAnimator final : public Component {
 public:
  std::string parameter = "pressed";
  Color onColor = Color::white();
  Color offColor = Color::white();
  Vec3 onScale{1.0f, 1.0f, 1.0f};
  Vec3 offScale{1.0f, 1.0f, 1.0f};
  // Apply the look's scale to the Transform (off: the look changes colour only).
  bool driveScale = true;

  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;

 private:
  void applyLook();
  std::map<std::string, bool> bools_;
};

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  // The graphic the look changes; null: the first graphic on this object.
  Handle<Graphic> targetGraphic;
  ColorBlock colors;
  std::shared_ptr<Texture> highlightedSprite;
  std::shared_ptr<Texture> pressedSprite;
  std::shared_ptr<Texture> disabledSprite;

  // Own flag and every canvas group above.
  bool isInteractable() const;
  SelectionState state() const;
  bool isPointerInside() const { return inside_; }
  bool isPointerDown() const { return down_; }
  void setInteractable(bool v);

  uint32_t pointerEvents() const override { return kPointerEnter | kPointerExit | kPointerDown | kPointerUp; }
  void onPointerEnter(const PointerEvent&) override;
  void onPointerExit(const PointerEvent&) override;
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onEnable() override { refreshLook(); }
  void onDisable() override;

  // Re-applies the look for the current state (also called by the interface system every frame, so
  // that canvas group changes show).
  void refreshLook();
  Graphic* graphic() const;

 protected:
  bool inside_ = false;
  bool down_ = false;
  SelectionState shown_ = SelectionState::Normal;
};

class Button final : public Selectable {
 public:
  std::vector<UiBinding> onClick;
  Event<> clicked;
  // Pointer down and up on the button (down only while interactable).
  Event<> pressed;
  Event<> released;

  uint32_t pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  // Clicks as the pointer would (when interactable).
  void press();
};

// Bindings per pointer event, for controls that act on press and release (accelerate, brake, shoot).
class EventTrigger final : public Component, public PointerHandler {
 public:
  std::vector<UiBinding> pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

  uint32_t pointerEvents() const override;
  void onPointerEnter(const PointerEvent&) override;
  void onPointerExit(const PointerEvent&) override;
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onPointerClick(const PointerEvent&) override;
  void onBeginDrag(const PointerEvent&) override;
  void onDrag(const PointerEvent&) override;
  void onEndDrag(const PointerEvent&) override;
};

}  // namespace ng
