/*
 * Shakes the object it sits on in two ways: a position tween across x and z, and a routine that
 * jolts the local height in shrinking steps. The latest component to wake becomes the shared
 * instance, and both CameraShakeEffect forms only log while none is held. The form without
 * arguments depends on the first frame having stored the starting values.
 */
#include "rider/CameraShake.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/tween/tween.h"

NG_COMPONENT(CameraShake) {
  t.field("amount", &CameraShake::amount);
  t.field("duration", &CameraShake::duration);
  t.op("CameraShakeEffect", static_cast<void (CameraShake::*)()>(&CameraShake::CameraShakeEffect));
}

void CameraShake::onWake() { instance = this; }

void CameraShake::onFirstFrame() {
  startAmount = amount;
  startDuration = duration;
}

void CameraShake::shakePosition(float byAmount, float time) {
  ng::Tween::shakePosition(&object(), ng::Vec3{byAmount, 0.0f, byAmount}, time);
}

void CameraShake::CameraShakeEffect() {
  amount = startAmount;
  duration = startDuration;
  if (!instance) {
    ng::log("Please Attach 'CameraShake' script to the Main Camera.");
    return;
  }
  shakePosition(amount, duration);
}

void CameraShake::CameraShakeEffect(float newAmount, float newDuration) {
  if (!instance) {
    ng::log("Please Attach 'CameraShake' script to the Main Camera.");
    return;
  }
  shakePosition(newAmount, newDuration);
}

void CameraShake::ShakeCaller(float a, float d) { startRoutine(Shake(a, d)); }

ng::Routine CameraShake::Shake(float a, float d) {
  isRunning = true;
  ng::Handle<ng::Transform> me = &transform();
  const ng::Vec3 p0 = me->localPosition();
  int c = 0;
  float remaining = d;
  while (remaining > 0.01f) {
    ++c;
    // Dividing by the step count fades the jolt: with a at 0.8 the first step stays within 0.8 of
    // zero, the second within 0.4.
    const float y = ng::random().range(-1.0f, 1.0f) * a / static_cast<float>(c);
    me->setLocalPosition({p0.x, y, p0.z});
    remaining -= ng::Time::deltaTime();
    co_await ng::wait::seconds(0.1);
    // The object can be destroyed during the wait, so the handle is tested before its next use.
    if (!me) co_return;
  }
  me->setLocalPosition(p0);
  isRunning = false;
}
