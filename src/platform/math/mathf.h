#pragma once
// Scalar helpers shared by the whole engine layer and the game. Angles are in degrees at the interface.
#include <cfloat>
#include <cmath>

namespace ng::mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float INF = HUGE_VALF;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

// Zero counts as positive, so a stationary value still has a direction to push in.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

// Where v lies between a and b as a fraction in [0, 1]; an empty interval gives 0 rather than NaN.
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

// Wraps t into [0, length). A non-positive length gives 0 so callers never see NaN.
inline float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on length (tiny negative t); that point is the same as 0.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

// Bounces t between 0 and length.
inline float pingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Interpolates along the shortest way round; t is clamped.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

inline float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

// Equality with a tolerance that scales with the operands, and a floor for values near zero.
inline bool approximately(float a, float b) {
  float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, FLT_EPSILON * 8.0f);
}

// Interpolates from -> to with ease-in and ease-out (t clamped). Not an edge step: from and to are outputs.
inline float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return to * t + from * (1.0f - t);
}

// Critically damped spring towards target that reaches it in about smoothTime seconds and never
// overshoots. velocity carries the spring's state between calls. A non-positive dt changes nothing.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float dt) {
  if (!(dt > 0.0f)) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float change = clamp(current - target, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Arriving past the target would be an overshoot: stop on it instead.
  if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
    out = originalTarget;
    velocity = 0.0f;
  }
  return out;
}

inline float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float dt) {
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}

inline int floorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int ceilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline int roundToInt(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace ng::mathf
