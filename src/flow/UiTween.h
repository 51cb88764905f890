#pragma once
// Small timed interpolations run as routines on the caller's component, in scaled time: a value with a
// per-update callback, a local move and a local scale. Each update sets the eased value for the time
// passed so far; the last update sets the end value exactly.
#include <cmath>
#include <functional>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace uitween {

enum class Ease { Linear, InBack, OutSine, OutBack };

inline float ease(Ease e, float t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InBack: {
      constexpr float s = 1.70158f;
      return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutSine:
      return std::sin(t * ng::mathf::PI * 0.5f);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
  }
  return t;
}

inline ng::Routine value(float from, float to, float duration, std::function<void(float)> onUpdate,
                         Ease e = Ease::Linear) {
  float elapsed = 0.0f;
  while (elapsed < duration) {
    onUpdate(ng::mathf::lerpUnclamped(from, to, ease(e, elapsed / duration)));
    co_await ng::wait::frame();
    elapsed += ng::Time::deltaTime();
  }
  onUpdate(to);
}

inline ng::Routine moveLocal(ng::Handle<ng::Transform> t, ng::Vec3 to, float duration, Ease e) {
  if (!t) co_return;
  const ng::Vec3 from = t->localPosition();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (!t) co_return;
    t->setLocalPosition(ng::lerpUnclamped(from, to, ease(e, elapsed / duration)));
    co_await ng::wait::frame();
    elapsed += ng::Time::deltaTime();
  }
  if (t) t->setLocalPosition(to);
}

inline ng::Routine scaleLocal(ng::Handle<ng::Transform> t, ng::Vec3 to, float duration, Ease e) {
  if (!t) co_return;
  const ng::Vec3 from = t->localScale();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (!t) co_return;
    t->setLocalScale(ng::lerpUnclamped(from, to, ease(e, elapsed / duration)));
    co_await ng::wait::frame();
    elapsed += ng::Time::deltaTime();
  }
  if (t) t->setLocalScale(to);
}

}  // namespace uitween

namespace uitween {

// Local Euler angles interpolated component by component, as a tween of the angles (not of the rotation).
inline ng::Routine rotateLocalEuler(ng::Handle<ng::Transform> t, ng::Vec3 to, float duration, Ease e) {
  if (!t) co_return;
  const ng::Vec3 from = t->localEulerAngles();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (!t) co_return;
    t->setLocalEulerAngles(ng::lerpUnclamped(from, to, ease(e, elapsed / duration)));
    co_await ng::wait::frame();
    elapsed += ng::Time::deltaTime();
  }
  if (t) t->setLocalEulerAngles(to);
}

}  // namespace uitween

#include "platform/math/random.h"

namespace uitween {

// A position shake about the local position at the start: a random offset per frame by amount on each
// axis, fading out linearly over the time, and the start position again at the end.
inline ng::Routine shakeLocal(ng::Handle<ng::Transform> t, ng::Vec3 amount, float duration) {
  if (!t) co_return;
  const ng::Vec3 origin = t->localPosition();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (!t) co_return;
    const float fade = 1.0f - elapsed / duration;
    ng::Random& r = ng::random();
    const ng::Vec3 offset{r.range(-1.0f, 1.0f) * amount.x, r.range(-1.0f, 1.0f) * amount.y,
                          r.range(-1.0f, 1.0f) * amount.z};
    t->setLocalPosition(origin + offset * fade);
    co_await ng::wait::frame();
    elapsed += ng::Time::deltaTime();
  }
  if (t) t->setLocalPosition(origin);
}

}  // namespace uitween
