/*
 * Keeps the hover and press flags of interactive elements, derives one state from them and the
 * interactable checks, and updates the look when a flag changes. Pointer handlers set inside_ or
 * down_ and call refreshLook(), which asks state() and then changes a tint, a sprite or the bools
 * of a UiBoolAnimator. Button adds events and click bindings on top, while EventTrigger keeps no
 * state and only forwards pointer events to its bindings.
 */
#include "platform/ui/selectable.h"

#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace ng {

NG_STRUCT(ColorBlock) {
  s.field("normalColor", &ColorBlock::normalColor);
  s.field("highlightedColor", &ColorBlock::highlightedColor);
  s.field("pressedColor", &ColorBlock::pressedColor);
  s.field("disabledColor", &ColorBlock::disabledColor);
  s.field("colorMultiplier", &ColorBlock::colorMultiplier);
}

NG_COMPONENT(UiBoolAnimator) {
  t.field("parameter", &UiBoolAnimator::parameter);
  t.field("onColor", &UiBoolAnimator::onColor);
  t.field("offColor", &UiBoolAnimator::offColor);
  t.field("onScale", &UiBoolAnimator::onScale);
  t.field("offScale", &UiBoolAnimator::offScale);
  t.field("driveScale", &UiBoolAnimator::driveScale);
}

NG_COMPONENT(Selectable) {
  t.field("interactable", &Selectable::interactable);
  t.field("transition", &Selectable::transition);
  t.field("targetGraphic", &Selectable::targetGraphic);
  t.field("colors", &Selectable::colors);
  t.field("highlightedSprite", &Selectable::highlightedSprite);
  t.field("pressedSprite", &Selectable::pressedSprite);
  t.field("disabledSprite", &Selectable::disabledSprite);
}

NG_COMPONENT(Button) {
  t.inherit<Selectable>();
  t.field("onClick", &Button::onClick);
  t.op("Press", &Button::press);
}

NG_COMPONENT(EventTrigger) {
  t.field("pointerEnter", &EventTrigger::pointerEnter);
  t.field("pointerExit", &EventTrigger::pointerExit);
  t.field("pointerDown", &EventTrigger::pointerDown);
  t.field("pointerUp", &EventTrigger::pointerUp);
  t.field("pointerClick", &EventTrigger::pointerClick);
  t.field("beginDrag", &EventTrigger::beginDrag);
  t.field("drag", &EventTrigger::drag);
  t.field("endDrag", &EventTrigger::endDrag);
}

// ---- UiBoolAnimator

void UiBoolAnimator::setBool(const std::string& name, bool value) {
  bools_[name] = value;
  // Other names are stored without touching the look.
  if (name == parameter) applyLook();
}

// Looks up with find so that asking for an unknown name gives false and adds no entry.
bool UiBoolAnimator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// Overwrites the graphic's tint and, with driveScale, the local scale, so values set there by
// other code last only until the next call.
void UiBoolAnimator::applyLook() {
  bool on = getBool(parameter);
  if (Graphic* g = getComponent<Graphic>()) g->tint = on ? onColor : offColor;
  if (driveScale) transform().setLocalScale(on ? onScale : offScale);
}

// ---- Selectable

bool Selectable::isInteractable() const {
  if (!interactable) return false;
  // Walks from this object to the root. One enabled group that is not interactable blocks the
  // element; a disabled group counts as absent, even its ignoreParentGroups.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->object().getComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    // Comes after the group's own check, so this group still counts and only those above it are
    // skipped.
    if (g->ignoreParentGroups) break;
  }
  return true;
}

void Selectable::setInteractable(bool v) {
  interactable = v;
  refreshLook();
}

// The order of the checks sets the priority: Disabled wins over the pointer flags. Holding the
// pointer down and sliding off gives Normal, and sliding back gives Pressed again, because down_
// stays set until the release.
SelectionState Selectable::state() const {
  if (!isInteractable()) return SelectionState::Disabled;
  if (down_ && inside_) return SelectionState::Pressed;
  if (inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return getComponent<Graphic>();
}

void Selectable::refreshLook() {
  SelectionState s = state();
  shown_ = s;
  Graphic* g = graphic();
  switch (transition) {
    case Transition::None:
      break;
    case Transition::ColorTint:
      if (g) {
        // Indexed by SelectionState, so the order must follow the enum: Pressed is 2 and picks
        // pressedColor.
        const Color* c[] = {&colors.normalColor, &colors.highlightedColor, &colors.pressedColor, &colors.disabledColor};
        g->tint = *c[static_cast<int>(s)] * colors.colorMultiplier;
      }
      break;
    case Transition::SpriteSwap: {
      // Same indexing as the colours. Normal has no sprite of its own, so its null entry clears
      // overrideSprite.
      const std::shared_ptr<Texture>* swap[] = {nullptr, &highlightedSprite, &pressedSprite, &disabledSprite};
      std::shared_ptr<Texture> sprite = swap[static_cast<int>(s)] ? *swap[static_cast<int>(s)] : nullptr;
      // The cast gives null for a missing graphic or one that is not a UiImage, and the swap is
      // then skipped.
      if (auto* image = dynamic_cast<UiImage*>(g)) image->overrideSprite = sprite;
      break;
    }
    case Transition::Animation:
      if (auto* a = getComponent<UiBoolAnimator>()) {
        // At most one of the three is true, and in the Normal state all are false, so old values
        // never linger.
        a->setBool("highlighted", s == SelectionState::Highlighted);
        a->setBool("disabled", s == SelectionState::Disabled);
        a->setBool("pressed", s == SelectionState::Pressed);
      }
      break;
  }
}

void Selectable::onPointerEnter(const PointerEvent&) {
  inside_ = true;
  refreshLook();
}
void Selectable::onPointerExit(const PointerEvent&) {
  inside_ = false;
  refreshLook();
}
void Selectable::onPointerDown(const PointerEvent&) {
  down_ = true;
  refreshLook();
}
void Selectable::onPointerUp(const PointerEvent&) {
  down_ = false;
  refreshLook();
}
void Selectable::onDisable() {
  // Both flags are dropped so that an element disabled while held does not come back looking
  // pressed.
  inside_ = down_ = false;
  refreshLook();
}

// ---- Button

void Button::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  // Raised after the base class has set down_ and refreshed the look, so listeners already see the
  // new state.
  if (isInteractable()) pressed.raise();
}

void Button::onPointerUp(const PointerEvent& e) {
  Selectable::onPointerUp(e);
  if (isInteractable()) released.raise();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::press() {
  // Checked here because pointer clicks and the registered "Press" operation both arrive through
  // this method.
  if (!isActiveAndEnabled() || !isInteractable()) return;
  // Listeners of clicked run before the onClick bindings.
  clicked.raise();
  invokeBindings(onClick, {}, ("Button \"" + object().name() + "\" onClick").c_str());
}

// ---- EventTrigger

uint32_t EventTrigger::pointerEvents() const {
  uint32_t m = 0;
  // The position in this array is the bit number, so the order must match the pointer event flags.
  // Bindings on pointerDown (2) and pointerUp (3) alone give 4 + 8 = 12.
  const std::vector<UiBinding>* lists[] = {&pointerEnter, &pointerExit, &pointerDown, &pointerUp,
                                           &pointerClick, &beginDrag,   &drag,        &endDrag};
  // Only the kinds with bindings, so that a trigger for press and release leaves drags to a scroll view.
  for (int i = 0; i < 8; ++i)
    if (!lists[i]->empty()) m |= 1u << i;
  return m;
}

namespace {
// The label passed along names the object and the event kind.
void fire(EventTrigger& t, const std::vector<UiBinding>& list, const char* kind) {
  invokeBindings(list, {}, ("EventTrigger \"" + t.object().name() + "\" " + kind).c_str());
}
}  // namespace

void EventTrigger::onPointerEnter(const PointerEvent&) { fire(*this, pointerEnter, "pointerEnter"); }
void EventTrigger::onPointerExit(const PointerEvent&) { fire(*this, pointerExit, "pointerExit"); }
void EventTrigger::onPointerDown(const PointerEvent&) { fire(*this, pointerDown, "pointerDown"); }
void EventTrigger::onPointerUp(const PointerEvent&) { fire(*this, pointerUp, "pointerUp"); }
void EventTrigger::onPointerClick(const PointerEvent&) { fire(*this, pointerClick, "pointerClick"); }
void EventTrigger::onBeginDrag(const PointerEvent&) { fire(*this, beginDrag, "beginDrag"); }
void EventTrigger::onDrag(const PointerEvent&) { fire(*this, drag, "drag"); }
void EventTrigger::onEndDrag(const PointerEvent&) { fire(*this, endDrag, "endDrag"); }

}  // namespace ng
