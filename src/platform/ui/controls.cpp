/*
 * Holds the state of toggles, sliders and text fields and reports changes to code and to scene
 * bindings. User input and code setters meet in one routine per control, which stores the new
 * state, refreshes the linked visuals and then notifies: first the Event, then the bindings.
 * Toggles join their group on enable and leave on disable, and the group switches the others off
 * when one turns on. A text field takes keys and text only between activate() and deactivate().
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8.h"

namespace ng {

NG_COMPONENT(Toggle) {
  t.inherit<Selectable>();
  // The property uses the silent setter, so assigning it from data raises no change event for this
  // toggle; the SetIsOn operation does notify.
  t.property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify);
  t.field("checkmark", &Toggle::checkmark);
  t.field("group", &Toggle::group);
  t.field("onValueChanged", &Toggle::onValueChanged);
  t.op("SetIsOn", &Toggle::setIsOn);
}

NG_COMPONENT(ToggleGroup) {
  t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  t.op("SetAllTogglesOff", &ToggleGroup::setAllTogglesOff);
}

NG_COMPONENT(Slider) {
  t.inherit<Selectable>();
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("direction", &Slider::direction);
  // The setter clamps to the range in force at that moment, so minValue and maxValue must be set
  // first: with the default range 0 to 1, a value of 5 is stored as 1.
  t.property("value", &Slider::value, &Slider::setValueWithoutNotify);
  t.field("fillRect", &Slider::fillRect);
  t.field("handleRect", &Slider::handleRect);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.op("SetValue", &Slider::setValue);
}

NG_COMPONENT(InputField) {
  t.inherit<Selectable>();
  t.field("textComponent", &InputField::textComponent);
  t.field("placeholder", &InputField::placeholder);
  t.field("characterLimit", &InputField::characterLimit);
  t.property("text", &InputField::text, &InputField::setText);
  t.field("onValueChanged", &InputField::onValueChanged);
  t.field("onEndEdit", &InputField::onEndEdit);
  t.op("ActivateInputField", &InputField::activate);
  t.op("SetText", &InputField::setText);
}

// ==== Toggle

void Toggle::onWake() { showGraphic(); }

void Toggle::onEnable() {
  Selectable::onEnable();
  if (ToggleGroup* g = group.get()) {
    g->add(this);
    // joined_ records the group actually entered, so leaving works even if the group field is
    // changed meanwhile.
    joined_ = Handle<ToggleGroup>(g);
    // A group keeps one toggle on; a second one that starts on gives way.
    if (isOn_) g->turnedOn(this);
  }
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* g = joined_.get()) g->remove(this);
  joined_ = {};
}

void Toggle::onDestroy() {
  if (ToggleGroup* g = joined_.get()) g->remove(this);
}

void Toggle::showGraphic() {
  if (Graphic* g = checkmark.get()) g->setEnabled(isOn_);
}

void Toggle::setIsOn(bool on) { apply(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { apply(on, false); }

void Toggle::apply(bool on, bool notify) {
  ToggleGroup* g = joined_.get();
  // The last toggle on in a group that may not be empty stays on.
  if (!on && isOn_ && g && !g->allowSwitchOff && g->activeToggles().size() == 1 && notify) return;
  if (on == isOn_) return;
  // Set before turnedOn(), so that the group briefly counts two active toggles. With A on and B
  // being clicked, A sees a count of 2 and may go off; set later, A would see 1 and refuse. A's
  // off event is raised before B's on event.
  isOn_ = on;
  if (on && g) g->turnedOn(this);
  showGraphic();
  if (!notify) return;
  valueChanged.raise(on);
  invokeBindings(onValueChanged, Value(on), ("Toggle \"" + object().name() + "\" onValueChanged").c_str());
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  setIsOn(!isOn_);
}

// ==== ToggleGroup

void ToggleGroup::add(Toggle* t) {
  for (auto& h : toggles_)
    if (h.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::remove(Toggle* t) {
  // Also drops handles whose toggle no longer exists.
  std::erase_if(toggles_, [t](const Handle<Component>& h) { return !h.get() || h.get() == t; });
}

void ToggleGroup::turnedOn(Toggle* on) {
  // Walks a copy, since switching a toggle off notifies listeners, and those may add or remove
  // group members.
  for (auto& h : std::vector<Handle<Component>>(toggles_)) {
    auto* t = static_cast<Toggle*>(h.get());
    if (t && t != on && t->isOn()) t->apply(false, true);
  }
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (auto& h : toggles_)
    if (auto* t = static_cast<Toggle*>(h.get()); t && t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::setAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Lifts the last-one-on rule for the loop, as apply() would otherwise keep the final toggle on.
  // Listeners called meanwhile see allowSwitchOff as true.
  allowSwitchOff = true;
  for (Toggle* t : activeToggles()) t->setIsOn(false);
  allowSwitchOff = keep;
}

// ==== Slider

void Slider::onEnable() {
  Selectable::onEnable();
  // A slider that was given no value starts at its minimum. The silent apply() then fits the value
  // to the current range and places the fill and knob.
  if (!valueSet_) value_ = minValue;
  apply(value_, false);
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::setValueWithoutNotify(float v) { apply(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 2.5 gives
  // (2.5 - 10) / (0 - 10) = 0.75.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::apply(float v, bool notify) {
  // std::clamp needs its limits in ascending order, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // The first value ever set counts as a change even when it equals the initial 0.
  bool change = !valueSet_ || v != value_;
  valueSet_ = true;
  value_ = v;
  // Runs without a change too, so a new range or direction shows up after setting the same value
  // again.
  updateVisuals();
  if (!change || !notify) return;
  valueChanged.raise(v);
  invokeBindings(onValueChanged, Value(v), ("Slider \"" + object().name() + "\" onValueChanged").c_str());
}

void Slider::updateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // The fill grows from the starting edge. At t = 0.25, LeftToRight spans anchors 0 to 0.25 on
    // x, and RightToLeft spans 0.75 to 1.
    if (reverse) lo[axis] = 1.0f - t;
    else hi[axis] = t;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* knob = handleRect.get()) {
    Vec2 lo = knob->anchorMin, hi = knob->anchorMax;
    // Equal anchors pin the knob to one point along the track, while 0 and 1 on the other axis
    // stretch it across.
    lo[axis] = hi[axis] = reverse ? 1.0f - t : t;
    lo[1 - axis] = 0.0f;
    hi[1 - axis] = 1.0f;
    knob->anchorMin = lo;
    knob->anchorMax = hi;
  }
}

void Slider::setFromPointer(Vec2 p) {
  // Checked here because press and drag both arrive through this method.
  if (!isInteractable()) return;
  // The track is the handle's parent when there is a handle, else the slider itself.
  const RectTransform* track = getComponent<RectTransform>();
  if (RectTransform* knob = handleRect.get())
    if (Transform* parent = knob->transform().parent())
      if (auto* rt = parent->object().getComponent<RectTransform>()) track = rt;
  if (!track) return;
  const Rect& r = track->screenRect();
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  float lo = axis == 0 ? r.xMin() : r.yMin();
  float len = axis == 0 ? r.width : r.height;
  if (len <= 0.0f) return;
  // With a track starting at 100 and 200 long, a pointer at 150 gives 0.25, or 0.75 once reversed.
  // Clamping lets a drag past the end hold the extreme value.
  float t = std::clamp((p[axis] - lo) / len, 0.0f, 1.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
  setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) { setFromPointer(e.position); }

// ==== InputField

void InputField::onWake() { showText(); }

void InputField::onDisable() {
  Selectable::onDisable();
  if (focused_) deactivate();
}

void InputField::setText(const std::string& s) {
  std::vector<char32_t> cps = utf8::decode(s);
  // The cut is made on code points, so a multi-byte character is not split.
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(characterLimit);
  std::string clean = utf8::encode(cps);
  bool change = clean != text_;
  text_ = std::move(clean);
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  // The first text puts the caret at its end; later ones leave it in place, limited to the new
  // length.
  if (!textSet_) caret_ = static_cast<int>(cps.size());
  textSet_ = true;
  showText();
  // Before waking, the text is stored and shown without events, which keeps loading quiet.
  if (change && woken()) changed();
}

void InputField::setCaretPosition(int i) { caret_ = std::clamp(i, 0, utf8::length(text_)); }

void InputField::showText() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::changed() {
  showText();
  valueChanged.raise(text_);
  invokeBindings(onValueChanged, Value(text_), ("InputField \"" + object().name() + "\" onValueChanged").c_str());
}

void InputField::activate() {
  // Activating a focused field again does nothing, so a second click keeps the caret and the text
  // saved for Escape.
  if (!isActiveAndEnabled() || !isInteractable() || focused_) return;
  focused_ = true;
  before_ = text_;
  caret_ = utf8::length(text_);
  if (Engine* e = currentEngine())
    if (auto* ui = e->system<UiSystem>()) ui->setFocus(this);
}

void InputField::deactivate(bool revert) {
  if (!focused_) return;
  // Cleared first, so a nested call from the focus change or a listener returns early and end-edit
  // is raised once.
  focused_ = false;
  if (Engine* e = currentEngine())
    if (auto* ui = e->system<UiSystem>()) ui->clearFocus(this);
  // Change listeners hear about the restored text before end-edit reports it.
  if (revert && text_ != before_) {
    text_ = before_;
    caret_ = std::min(caret_, utf8::length(text_));
    changed();
  }
  endEdit.raise(text_);
  invokeBindings(onEndEdit, Value(text_), ("InputField \"" + object().name() + "\" onEndEdit").c_str());
}

void InputField::keyDown(UiKey key) {
  if (!focused_) return;
  std::vector<char32_t> cps = utf8::decode(text_);
  const int n = static_cast<int>(cps.size());
  caret_ = std::clamp(caret_, 0, n);
  switch (key) {
    case UiKey::Backspace:
      if (caret_ > 0) {
        cps.erase(cps.begin() + (caret_ - 1));
        // Text and caret are both updated before changed(), so listeners see a matching pair:
        // "abc" with the caret at 2 becomes "ac" with the caret at 1.
        --caret_;
        text_ = utf8::encode(cps);
        changed();
      }
      break;
    case UiKey::Delete:
      if (caret_ < n) {
        cps.erase(cps.begin() + caret_);
        text_ = utf8::encode(cps);
        changed();
      }
      break;
    case UiKey::Left: caret_ = std::max(0, caret_ - 1); break;
    case UiKey::Right: caret_ = std::min(n, caret_ + 1); break;
    case UiKey::Home: caret_ = 0; break;
    case UiKey::End: caret_ = n; break;
    case UiKey::Return: deactivate(false); break;
    case UiKey::Escape: deactivate(true); break;
    case UiKey::None: break;
  }
}

void InputField::textInput(const std::string& s) {
  if (!focused_ || s.empty()) return;
  std::vector<char32_t> cps = utf8::decode(text_);
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  bool any = false;
  for (char32_t c : utf8::decode(s)) {
    // Line breaks and control characters end or steer editing; they are never typed into a one-line field.
    if (c < 0x20 || c == 0x7F) continue;
    // Input that is too long is inserted as far as it fits: with a limit of 5, "abc" plus "xyz" at
    // the end gives "abcxy". One change event covers the whole insertion.
    if (characterLimit > 0 && static_cast<int>(cps.size()) >= characterLimit) break;
    cps.insert(cps.begin() + caret_, c);
    ++caret_;
    any = true;
  }
  if (!any) return;
  text_ = utf8::encode(cps);
  changed();
}

}  // namespace ng
