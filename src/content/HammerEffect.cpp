#include "content/HammerEffect.h"

#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"

NG_COMPONENT(HammerEffect) {
  t.field("handle", &HammerEffect::handle);
  t.field("endTime", &HammerEffect::endTime);
  t.field("ReverseEndTime", &HammerEffect::ReverseEndTime);
  t.field("rotateLeft", &HammerEffect::rotateLeft);
  t.field("rotateRight", &HammerEffect::rotateRight);
  t.field("rotateForward", &HammerEffect::rotateForward);
  t.field("rotateAngleLeft", &HammerEffect::rotateAngleLeft);
  t.field("rotateAngleRight", &HammerEffect::rotateAngleRight);
  t.field("rotateAngleForward", &HammerEffect::rotateAngleForward);
}

using content::PhaseClock;

void HammerEffect::onFirstFrame() {
  if (rotateLeft) rotateAngleLeft = 88.0f;
  if (rotateRight) rotateAngleRight = -88.0f;
  if (rotateForward) rotateAngleForward = -82.0f;
  if (rotateLeft) startRoutine(HammerDownLeft());
  if (rotateRight) startRoutine(HammerDownRight());
  if (rotateForward) startRoutine(HammerDownRightForward());
}

void HammerEffect::onFrame() {
  // The space key's extra swing is a developer's test of the hammer, so players never get it; it swings
  // to the left chain's 88 whatever the flags say.
  if (ng::Platform::isEditor() && ng::Input::getKeyDown(ng::KeyCode::Space)) startRoutine(sideChain(88.0f));
}

// The three chains share their shape: from rest to the end pose over endTime, snap, hold 1.2 s, back to
// rest over ReverseEndTime, snap; the side chains then hold 0.5 s and start again.
ng::Routine HammerEffect::sideChain(float angle) {
  content::CycleGuard guard;
  for (float t = 0;;) {
    if (missing_.missing(static_cast<bool>(handle), *this, "HammerEffect", "handle")) co_return;
    const ng::Quat rest = ng::Quat::euler(0, 0, 0);
    const ng::Quat down = ng::Quat::euler(0, 0, angle);
    for (PhaseClock p(endTime); p.step(t);) {
      if (!handle) co_return;
      handle->setRotation(ng::lerp(rest, down, t));
      co_await ng::wait::frame();
    }
    if (!handle) co_return;
    handle->setRotation(down);
    co_await ng::wait::seconds(1.2);
    for (PhaseClock p(ReverseEndTime); p.step(t);) {
      if (!handle) co_return;
      handle->setRotation(ng::lerp(down, rest, t));
      co_await ng::wait::frame();
    }
    if (!handle) co_return;
    handle->setRotation(rest);
    co_await ng::wait::seconds(0.5);
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}

ng::Routine HammerEffect::HammerDownRightForward() {
  float t = 0;
  if (missing_.missing(static_cast<bool>(handle), *this, "HammerEffect", "handle")) co_return;
  const ng::Quat rest = ng::Quat::euler(0, 0, 0);
  const ng::Quat down = ng::Quat::euler(rotateAngleForward, 0, 0);
  for (PhaseClock p(endTime); p.step(t);) {
    if (!handle) co_return;
    handle->setRotation(ng::lerp(rest, down, t));
    co_await ng::wait::frame();
  }
  if (!handle) co_return;
  handle->setRotation(down);
  co_await ng::wait::seconds(1.2);
  for (PhaseClock p(ReverseEndTime); p.step(t);) {
    if (!handle) co_return;
    handle->setRotation(ng::lerp(down, rest, t));
    co_await ng::wait::frame();
  }
  if (handle) handle->setRotation(rest);
}
