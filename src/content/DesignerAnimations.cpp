// The designer triggers that play clips, in a unit of their own: the clip headers and the texture headers
// cannot meet in one file.
#include "content/DesignerTriggers.h"

#include "content/AnimationCalls.h"
#include "platform/anim/animation.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

NG_STRUCT(HideObject) { s.field("hide_delay", &HideObject::hide_delay); }
NG_STRUCT(ParticleEffect) {
  s.field("particelEffect", &ParticleEffect::particelEffect);
  s.field("particleDelay", &ParticleEffect::particleDelay);
}
NG_STRUCT(ApplyPhysics) {
  s.field("physicsObjects", &ApplyPhysics::physicsObjects);
  s.field("physicsDelay", &ApplyPhysics::physicsDelay);
}
NG_STRUCT(AnimationHelper) {
  s.field("delay", &AnimationHelper::delay);
  s.field("animations", &AnimationHelper::animations);
}
NG_STRUCT(PlayAnimation) {
  s.field("targetAnimNum", &PlayAnimation::targetAnimNum);
  s.field("animation", &PlayAnimation::animation);
}

NG_COMPONENT(TriggerEvent) {
  t.field("selectFeature", &TriggerEvent::selectFeature);
  t.field("target", &TriggerEvent::target);
  t.field("_animation", &TriggerEvent::_animation);
  t.field("cameraShake", &TriggerEvent::cameraShake);
  t.field("shakedelay", &TriggerEvent::shakedelay);
  t.field("flag", &TriggerEvent::flag);
  t.field("_hideObject", &TriggerEvent::_hideObject);
  t.field("_particleEffect", &TriggerEvent::_particleEffect);
  t.field("_applyPhysics", &TriggerEvent::_applyPhysics);
  t.field("_playAnimation", &TriggerEvent::_playAnimation);
  t.op("ResetOnce", &TriggerEvent::ResetOnce);
}
NG_COMPONENT(RampDownAnimatorControl) {
  t.field("rampDown", &RampDownAnimatorControl::rampDown);
  t.field("count", &RampDownAnimatorControl::count);
}
NG_COMPONENT(TriggerAnimationScript) {
  t.field("animObject", &TriggerAnimationScript::animObject);
  t.field("anim", &TriggerAnimationScript::anim);
}
// ---------------------------------------------------------------- TriggerEvent

void TriggerEvent::onFirstFrame() {
  // Only the clip feature needs the lookup. It replaces a registered _animation, even with null
  // when the target has none; without a target the registered one stays.
  if (selectFeature == SelectFeature::playAnimation && target)
    _animation = content::animationOn(&target->object());
}

void TriggerEvent::onTriggerEnter(ng::Collider& other) {
  // The flag makes the trigger fire once, until ResetOnce clears it.
  if (!other.object().compareTag("Player") || flag) return;
  flag = true;
  // selectFeature picks one of hiding, clip or physics. The particle effect and the camera shake
  // do not depend on it and can accompany each of them.
  if (selectFeature == SelectFeature::HideGameObject) startRoutine(hideLater(_hideObject.hide_delay));
  if (selectFeature == SelectFeature::playAnimation)
    content::playClip(_animation.get(), "Take 001", 1.0f);
  if (_particleEffect.particelEffect) startRoutine(particleLater(_particleEffect.particleDelay));
  if (cameraShake) startRoutine(shakeLater(shakedelay));
  if (selectFeature == SelectFeature::addPhysics) startRoutine(physicsLater(_applyPhysics.physicsDelay));
}

ng::Routine TriggerEvent::hideLater(float delay) {
  co_await ng::wait::seconds(delay);
  // The handle is tested after the delay, as the target may have been destroyed during it.
  if (target) target->object().setActive(false);
}

ng::Routine TriggerEvent::particleLater(float delay) {
  co_await ng::wait::seconds(delay);
  if (ng::SceneObject* fx = _particleEffect.particelEffect.get()) fx->setActive(true);
}

ng::Routine TriggerEvent::shakeLater(float delay) {
  co_await ng::wait::seconds(delay);
  // The main camera is looked up when the delay is over, so the shake goes to the camera in use at
  // that moment, or is dropped if there is none.
  if (ng::Camera* cam = ng::Camera::main())
    ng::Tween::shakePosition(&cam->object(), {{"amount", ng::Vec3{1, 1.25f, 1}},
                                              {"time", 0.5f},
                                              {"islocal", true},
                                              {"easetype", "linear"}});
}

ng::Routine TriggerEvent::physicsLater(float delay) {
  co_await ng::wait::seconds(delay);
  for (const auto& h : _applyPhysics.physicsObjects) {
    ng::SceneObject* o = h.get();
    // Empty or destroyed entries are skipped and the rest are still released.
    if (!o) continue;
    ng::Rigidbody* rb = o->getComponent<ng::Rigidbody>();
    // An object without a body gets one, so plain scenery can fall too. An existing body may be
    // kinematic, and gravity does not move it until that is switched off.
    if (!rb) rb = o->addComponent<ng::Rigidbody>();
    rb->setKinematic(false);
    rb->setUseGravity(true);
  }
}

// Arms the trigger again and plays the clip backwards: from its present time, or from its end if
// it stands at the start. The effect is switched off, but a hidden target stays hidden and
// released objects keep their physics.
void TriggerEvent::ResetOnce() {
  flag = false;
  if (selectFeature == SelectFeature::playAnimation) content::playClip(_animation.get(), "Take 001", -1.0f);
  if (ng::SceneObject* fx = _particleEffect.particelEffect.get()) fx->setActive(false);
}

// ---------------------------------------------------------------- Small animation triggers

void RampDownAnimatorControl::contact() {
  // The test sees the count before the increment, so only a contact that finds 0 plays the clip;
  // later ones are just counted.
  if (count++ == 0)
    content::playDefaultClip(rampDown.get());
}

void TriggerAnimationScript::onFirstFrame() {
  // Looked up once and kept. With no object or no animation it is null, and the trigger then plays
  // nothing.
  anim = content::animationOn(animObject.get());
}

void TriggerAnimationScript::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  // There is no once-only flag, so each entry of the player asks for the clip again. This overload
  // leaves the enabled state and the speed as they are.
  content::playClip(anim.get(), "CardAnim");
}

