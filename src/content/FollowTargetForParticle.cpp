/*
 * Keeps its object at a fixed offset from a target and shows a particle object for a limited time
 * on request.
 */
#include "content/FollowTargetForParticle.h"

#include "platform/core/registry.h"

NG_COMPONENT(FollowTargetForParticle) {
  t.field("target", &FollowTargetForParticle::target);
  t.field("offset", &FollowTargetForParticle::offset);
  t.field("particleEff", &FollowTargetForParticle::particleEff);
}

void FollowTargetForParticle::onFirstFrame() {
  instance = this;
  // A found camera replaces any target set earlier; if none is found, the earlier target stays.
  if (ng::SceneObject* cam = ng::SceneObject::findWithTag("MainCamera")) target = &cam->transform();
  if (particleEff) particleEff->object().setActive(false);
}

void FollowTargetForParticle::onAfterFrame() {
  if (target) transform().setPosition(target->position() + offset);
}

ng::Routine FollowTargetForParticle::EnableEffect(float delay) {
  // The handle, not this, is read after the wait: the follower may be gone by then.
  ng::Handle<ng::Transform> eff = particleEff;
  if (eff) eff->object().setActive(true);
  co_await ng::wait::seconds(delay);
  // Tested again because the effect may have been destroyed during the wait.
  if (eff) eff->object().setActive(false);
}
