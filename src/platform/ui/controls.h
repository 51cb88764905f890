#pragma once
// Value controls: Toggle and ToggleGroup, Slider, InputField.
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace ng {

class RectTransform;
class Text;
class ToggleGroup;

class Toggle final : public Selectable {
 public:
  // Shown while on (the check mark).
  Handle<Graphic> checkmark;
  Handle<ToggleGroup> group;
  std::vector<UiBinding> onValueChanged;
  Event<bool> valueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  uint32_t pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
  void onPointerClick(const PointerEvent&) override;
  void onWake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class ToggleGroup;
  void apply(bool on, bool notify);
  void showGraphic();
  bool isOn_ = false;
  Handle<ToggleGroup> joined_;
};

// At most one toggle of the group is on; with allowSwitchOff false, clicking the one that is on keeps it.
class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  bool anyTogglesOn() const;
  std::vector<Toggle*> activeToggles() const;
  void setAllTogglesOff();

 private:
  friend class Toggle;
  void add(Toggle* t);
  void remove(Toggle* t);
  void turnedOn(Toggle* t);
  std::vector<Handle<Component>> toggles_;
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider final : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  // The filled part (stretched from the start to the value) and the knob; both optional.
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  std::vector<UiBinding> onValueChanged;
  Event<float> valueChanged;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  uint32_t pointerEvents() const override { return Selectable::pointerEvents() | kBeginDrag | kDrag | kEndDrag; }
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEnable() override;

 private:
  void setFromPointer(Vec2 screen);
  void apply(float v, bool notify);
  void updateVisuals();
  float value_ = 0.0f;
  bool valueSet_ = false;
};

enum class UiKey { None = 0, Backspace, Delete, Left, Right, Home, End, Return, Escape };

class InputField final : public Selectable {
 public:
  Handle<Text> textComponent;
  // Shown while the text is empty.
  Handle<Graphic> placeholder;
  // 0: no limit. Counts code points, not bytes.
  int characterLimit = 0;
  std::vector<UiBinding> onValueChanged;
  std::vector<UiBinding> onEndEdit;
  Event<const std::string&> valueChanged;
  Event<const std::string&> endEdit;

  const std::string& text() const { return text_; }
  void setText(const std::string& s);
  bool isFocused() const { return focused_; }
  // The caret as a code point index.
  int caretPosition() const { return caret_; }
  void setCaretPosition(int i);

  void activate();
  // Ends editing: raises end-edit with the text (Escape puts back the text from before editing first).
  void deactivate(bool revert = false);
  void keyDown(UiKey key);
  void textInput(const std::string& utf8);

  uint32_t pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
  void onPointerClick(const PointerEvent&) override { activate(); }
  void onWake() override;
  void onDisable() override;

 private:
  void changed();
  void showText();
  std::string text_;
  std::string before_;
  int caret_ = 0;
  bool focused_ = false;
  bool textSet_ = false;
};

}  // namespace ng
