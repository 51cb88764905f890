/*
 * Plays a short tween when a button is pressed and another that brings it back on release. The
 * first frame records the resting scale and position, and both looks are worked out from these
 * records, not from the current transform, so interrupted presses do not add up.
 */
#include "services/ButtonEffect.h"

#include "platform/core/registry.h"
#include "platform/tween/tween.h"

NG_COMPONENT(ShadowEffect) {
  t.field("effectColor", &ShadowEffect::effectColor);
  t.field("effectDistance", &ShadowEffect::effectDistance);
}
NG_COMPONENT(ButtonEffect) {
  t.field("effectType", &ButtonEffect::effectType);
  t.field("moveValue", &ButtonEffect::moveValue);
  t.op("onClick", &ButtonEffect::onClick);
  t.op("OnButtonUp", &ButtonEffect::OnButtonUp);
}

void ButtonEffect::onFirstFrame() {
  actualScale = transform().localScale();
  actualPos = transform().localPosition();
  // Puts the direction into the sign, so both move types share one branch: with the default 5,
  // moveDown takes y from 100 to 95. It must run once, as a second pass would flip the sign back.
  if (effectType == EffectType::moveDown) moveValue = -moveValue;
  _shadow = getComponent<ShadowEffect>();
  isShadowEffectPresent = static_cast<bool>(_shadow);
}

void ButtonEffect::onClick() {
  // Ends a release tween that is still running, so the two do not pull against each other.
  ng::Tween::stop(&object());
  switch (effectType) {
    case EffectType::moveDown:
    case EffectType::moveUp:
      ng::Tween::moveTo(&object(), {{"position", ng::Vec3{actualPos.x, actualPos.y + moveValue, actualPos.z}},
                                    {"time", 0.08f}, {"easetype", "linear"}, {"islocal", true}});
      break;
    case EffectType::zoomIn:
      ng::Tween::scaleTo(&object(), {{"scale", actualScale * 1.2f}, {"time", 0.08f}, {"easetype", "linear"}});
      break;
    case EffectType::zoomOut:
      ng::Tween::scaleTo(&object(), {{"scale", actualScale * 0.9f}, {"time", 0.08f}, {"easetype", "linear"}});
      break;
    case EffectType::none: break;
  }
  if (ShadowEffect* s = _shadow.get()) s->setEnabled(false);
}

// Pointer up, click and exit all lead here, so one press can call it more than once; a repeat
// heads for the same resting pose.
void ButtonEffect::OnButtonUp() {
  switch (effectType) {
    case EffectType::moveDown:
    case EffectType::moveUp:
      ng::Tween::stop(&object());
      ng::Tween::moveTo(&object(), {{"position", actualPos}, {"time", 0.08f}, {"easetype", "linear"}, {"islocal", true}});
      break;
    case EffectType::zoomIn:
    case EffectType::zoomOut:
      ng::Tween::stop(&object());
      ng::Tween::scaleTo(&object(), {{"scale", actualScale}, {"time", 0.08f}, {"easetype", "linear"}});
      break;
    case EffectType::none: break;
  }
  if (ShadowEffect* s = _shadow.get()) s->setEnabled(true);
}

void ButtonEffect::onPointerDown(const ng::PointerEvent&) {
  isButtonClicked = 1;
  onClick();
}

void ButtonEffect::onPointerUp(const ng::PointerEvent&) {
  isButtonClicked = 0;
  OnButtonUp();
}

void ButtonEffect::onPointerEnter(const ng::PointerEvent&) {
  // Leaving the button does not clear isButtonClicked, so a held finger that slides back on
  // presses it again.
  if (isButtonClicked == 1) onClick();
}
