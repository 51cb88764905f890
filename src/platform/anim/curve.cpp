/*
 * Stores keyframes in time order and evaluates the cubic between them. evaluate first brings a
 * time outside the keys back into their range by preWrap or postWrap, then evaluateInside finds
 * the segment by binary search. That search and addKey depend on the sorted order which the
 * constructor sets up. Tangents are plain stored numbers: adding a key does not refresh its
 * neighbours, so the tangent methods are called after the keys are in place.
 */
#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace ng {
namespace {

// With keys from 1 to 3, time 3.5 loops to 1.5, and time 4 in pingPong gives r = 3 of 4 and so 1 +
// (4 - 3) = 2. A zero span returns start before anything is divided by it.
float wrapInto(CurveWrap wrap, float time, float start, float end) {
  float span = end - start;
  if (span <= 0.0f) return start;
  float u = time - start;
  switch (wrap) {
    case CurveWrap::clamp: return std::clamp(time, start, end);
    case CurveWrap::loop: return start + (u - std::floor(u / span) * span);
    case CurveWrap::pingPong: {
      float twice = span * 2.0f;
      float r = u - std::floor(u / twice) * twice;
      return start + (r <= span ? r : twice - r);
    }
  }
  return time;
}

}  // namespace

AnimCurve::AnimCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimCurve AnimCurve::linear(float t0, float v0, float t1, float v1) {
  // Two equal times would divide by zero; the slope is then 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimCurve AnimCurve::constant(float t0, float t1, float value) {
  return AnimCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

// lower_bound finds the first key not earlier than the new one, which is either the key to
// replace, tangents included, or the place to insert. A later insertion in front shifts the
// returned index.
int AnimCurve::addKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys_.insert(it, key);
  }
  return static_cast<int>(it - keys_.begin());
}

void AnimCurve::smoothTangents(int i) {
  if (i < 0 || i >= keyCount()) return;
  Keyframe& k = keys_[static_cast<size_t>(i)];
  if (i == 0 || i == keyCount() - 1) {
    k.inTangent = k.outTangent = 0.0f;
    return;
  }
  const Keyframe& a = keys_[static_cast<size_t>(i - 1)];
  const Keyframe& b = keys_[static_cast<size_t>(i + 1)];
  // Keys (0, 0), (1, 4), (3, 6) give the middle one (6 - 0) / (3 - 0) = 2, whatever its own value.
  float slope = b.time != a.time ? (b.value - a.value) / (b.time - a.time) : 0.0f;
  k.inTangent = k.outTangent = slope;
}

void AnimCurve::linearTangents() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    Keyframe& k = keys_[i];
    if (i > 0) {
      const Keyframe& a = keys_[i - 1];
      k.inTangent = k.time != a.time ? (k.value - a.value) / (k.time - a.time) : 0.0f;
    } else {
      k.inTangent = 0.0f;
    }
    if (i + 1 < keys_.size()) {
      const Keyframe& b = keys_[i + 1];
      k.outTangent = b.time != k.time ? (b.value - k.value) / (b.time - k.time) : 0.0f;
    } else {
      k.outTangent = 0.0f;
    }
    // An end key has one segment, whose slope serves both sides. A single key ends up flat.
    if (i == 0) k.inTangent = k.outTangent;
    if (i + 1 == keys_.size() && i > 0) k.outTangent = k.inTangent;
  }
}

float AnimCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_.front().value;
  float start = keys_.front().time;
  float end = keys_.back().time;
  if (time < start) time = wrapInto(preWrap, time, start, end);
  else if (time > end) time = wrapInto(postWrap, time, start, end);
  return evaluateInside(time);
}

float AnimCurve::evaluateInside(float time) const {
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key strictly after time; the segment is [hi - 1, hi].
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *hi;
  const Keyframe& k0 = *(hi - 1);
  float dt = k1.time - k0.time;
  // Ahead of the division by dt below.
  if (dt <= 0.0f) return k1.value;
  // Has to come before the polynomial, where an infinite tangent would yield infinity or NaN. One
  // infinite side is enough to make the segment a step.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  float s = (time - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  // Tangents are per second, so dt scales them to the unit segment. For (0, 0) to (2, 4) with
  // slope 2, time 1 gives s = 0.5 and 0 + 0.5 + 2 - 0.5 = 2, the straight line's midpoint.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace ng
