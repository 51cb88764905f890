/*
 * Provides small value types for two, three and four floats, with the arithmetic and geometry
 * built on them. The operators work component by component, and the free functions combine them
 * with dot, cross and length, so a change to one of those reaches angles, projections and movement
 * alike. Degenerate input is mostly answered with a plain value: normalising a tiny vector or
 * projecting onto one gives zero. Division by a scalar has no such guard. Angles are in degrees.
 * The vectors hold no shared state; smoothDamp alone carries something between calls, in a
 * velocity the caller owns.
 */
#pragma once
// Vectors of two, three and four floats. Left-handed, y up, x right, z forward.
#include <cmath>
#include <string>

#include "platform/math/mathf.h"

namespace ng {

// Below this length a vector has no usable direction; normalising it gives zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;

// ---------------------------------------------------------------------------------------------------------
// Vec2
struct Vec2 {
  // These defaults make Vec2{} the zero vector, which normalized() relies on for its fallback.
  float x = 0.0f, y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 zero() { return {0, 0}; }
  static constexpr Vec2 one() { return {1, 1}; }
  static constexpr Vec2 up() { return {0, 1}; }
  static constexpr Vec2 down() { return {0, -1}; }
  static constexpr Vec2 left() { return {-1, 0}; }
  static constexpr Vec2 right() { return {1, 0}; }

  // Enough for comparing lengths, and it spares the square root.
  float sqrLength() const { return x * x + y * y; }
  float length() const { return std::sqrt(sqrLength()); }
  // (3, 4) has length 5 and gives (0.6, 0.8). The fallback is exactly zero, so callers can test
  // the result with == against zero(). A NaN length fails the comparison and gives zero too.
  Vec2 normalized() const {
    float l = length();
    return l > kNormalizeEpsilon ? Vec2{x / l, y / l} : Vec2{};
  }

  // Index 0 is x and any other index is y; there is no range check.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
// Accepting the scalar on the left lets expressions such as 2.0f * dot(dir, normal) * normal read
// in their usual order.
constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
// A zero s yields infinities or NaN, so callers must rule it out first, as normalized() does.
constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
// Exact comparison: a rounding difference makes vectors unequal, and a NaN component makes a
// vector unequal even to itself. Use approximately() for computed values.
constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
// Component-wise product. It is a named function because operator* takes only a vector and a
// scalar.
inline Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Each component is chosen separately, so the result may equal neither input: (1, 5) and (3, 2)
// give (1, 2).
inline Vec2 min(Vec2 a, Vec2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
inline Vec2 max(Vec2 a, Vec2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
// A t outside [0, 1] runs past the ends: from 0 to 10, t = 1.5 gives 15.
inline Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
// The normal must be unit length, though its sign does not matter. (1, -1) against (0, 1) has dot
// -1, so (0, 2) is added and the result is (1, 1).
inline Vec2 reflect(Vec2 dir, Vec2 normal) { return dir - 2.0f * dot(dir, normal) * normal; }
// A quarter turn counter-clockwise with x right and y up; the length is kept.
inline Vec2 perpendicular(Vec2 a) { return {-a.y, a.x}; }
inline Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) {
  Vec2 d = target - current;
  float l = d.length();
  // Landing exactly on target avoids overshoot and lets callers compare for arrival. The zero test
  // matters when maxDelta is negative, where the first test fails and d / l would divide by zero.
  if (l <= maxDelta || l == 0.0f) return target;
  // From (0, 0) to (3, 4) with maxDelta 2, d / l is (0.6, 0.8) and the step is (1.2, 1.6). A
  // negative maxDelta moves away from target.
  return current + d / l * maxDelta;
}
// Unsigned angle in degrees, [0, 180]; 0 when either is zero.
inline float angle(Vec2 a, Vec2 b) {
  // Both arguments carry the factor |a||b|, which cancels, so neither vector has to be normalised.
  return std::atan2(std::fabs(a.x * b.y - a.y * b.x), dot(a, b)) * mathf::RAD2DEG;
}
// Positive when b lies counter-clockwise of a (x right, y up).
inline float signedAngle(Vec2 a, Vec2 b) { return std::atan2(a.x * b.y - a.y * b.x, dot(a, b)) * mathf::RAD2DEG; }
// Compares squares to avoid a root. The test is strict, so an eps of 0 rejects even equal vectors.
inline bool approximately(Vec2 a, Vec2 b, float eps = 1e-5f) { return (a - b).sqrLength() < eps * eps; }

// ---------------------------------------------------------------------------------------------------------
// Vec3
struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Explicit, so a Vec2 never turns into a Vec3 unnoticed.
  constexpr explicit Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }

  constexpr Vec2 xy() const { return {x, y}; }
  float sqrLength() const { return x * x + y * y + z * z; }
  float length() const { return std::sqrt(sqrLength()); }
  Vec3 normalized() const {
    float l = length();
    // As for Vec2, the fallback is exactly zero; Quat::lookRotation compares against it to detect
    // a missing direction.
    return l > kNormalizeEpsilon ? Vec3{x / l, y / l, z / l} : Vec3{};
  }

  // Any index other than 0 or 1 reaches z, without a range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The usual component formula; in these left-handed axes cross(up, forward) is right.
inline Vec3 cross(Vec3 a, Vec3 b) {
  // Swapping a and b flips the sign, and parallel inputs give zero. The length is |a||b| times the
  // sine of the angle, which angle() uses.
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 min(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 max(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
inline Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
// As in the Vec2 version, normal must be unit length or the result is scaled wrongly along it.
inline Vec3 reflect(Vec3 dir, Vec3 normal) { return dir - 2.0f * dot(dir, normal) * normal; }
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float l = d.length();
  // Same arrival rule as the Vec2 version: the last step returns target itself, and l is never
  // zero in the division below.
  if (l <= maxDelta || l == 0.0f) return target;
  return current + d / l * maxDelta;
}
// Component of v along onNormal (need not be unit); zero for a zero normal.
inline Vec3 project(Vec3 v, Vec3 onNormal) {
  float n2 = dot(onNormal, onNormal);
  // n2 is a squared length, so the epsilon is squared as well.
  if (n2 < kNormalizeEpsilon * kNormalizeEpsilon) return {};
  // Dividing by the squared length makes up for a normal that is not unit: (3, 4, 0) onto (2, 0,
  // 0) is 6 / 4 = 1.5 times the normal, or (3, 0, 0).
  return onNormal * (dot(v, onNormal) / n2);
}
// A zero normal leaves v unchanged, because project() then returns zero.
inline Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }
// Unsigned angle in degrees, [0, 180]; atan2 keeps small angles accurate where acos would not.
inline float angle(Vec3 a, Vec3 b) { return std::atan2(cross(a, b).length(), dot(a, b)) * mathf::RAD2DEG; }
// Angle from a to b about axis, with the sign of a positive rotation about axis (forward to right about up
// is +90).
inline float signedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float u = angle(a, b);
  // Only the sign of the dot product counts, so axis need not be unit. A zero dot, as with exactly
  // opposite vectors, keeps the angle positive.
  return dot(axis, cross(a, b)) < 0.0f ? -u : u;
}
inline Vec3 clampMagnitude(Vec3 v, float maxLength) {
  float l2 = v.sqrLength();
  // Short vectors, zero included, return here, so the square root below is never zero. (3, 4, 0)
  // limited to 2 is scaled by 2 / 5 to (1.2, 1.6, 0).
  if (l2 <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(l2));
}
inline bool approximately(Vec3 a, Vec3 b, float eps = 1e-5f) { return (a - b).sqrLength() < eps * eps; }

// The spring of mathf::smoothDamp applied to the whole vector (one speed limit on its length).
inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
  // Written as a negation so that a NaN dt also returns early; velocity is left untouched.
  if (!(dt > 0.0f)) return current;
  // The floor keeps the division for omega finite when smoothTime is zero or negative.
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) without calling it. With smoothTime 0.2 and dt 0.1, omega is 10 and x is
  // 1, giving 1 / 2.715, about 0.368.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 originalTarget = target;
  // Capping the offset limits the speed. The target is then moved to match the capped offset, so
  // the real one is saved beforehand for the overshoot test.
  Vec3 change = clampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  // temp must be computed from the old velocity before this line overwrites it. The caller passes
  // the same velocity back on the next call to continue the motion.
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = target + (change + temp) * decay;
  // A positive dot means the step went beyond the real target as seen from current. Snapping there
  // and clearing velocity stops the spring from swinging back.
  if (dot(originalTarget - current, out - originalTarget) > 0.0f) {
    out = originalTarget;
    velocity = {};
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Vec4
struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vec4 one() { return {1, 1, 1, 1}; }

  // Drops w without dividing by it.
  constexpr Vec3 xyz() const { return {x, y, z}; }
  float sqrLength() const { return x * x + y * y + z * z + w * w; }
  float length() const { return std::sqrt(sqrLength()); }
  // The length includes w, so the xyz part of the result is generally not unit length by itself.
  Vec4 normalized() const {
    float l = length();
    return l > kNormalizeEpsilon ? Vec4{x / l, y / l, z / l, w / l} : Vec4{};
  }

  // Indices 0 to 2 are x, y and z; anything else reaches w, without a range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec4 operator-(Vec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vec4 operator*(float s, Vec4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vec4 operator/(Vec4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
constexpr bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(Vec4 a, Vec4 b) { return !(a == b); }

inline float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// A difference in w counts towards the distance like one in the other components.
inline float distance(Vec4 a, Vec4 b) { return (a - b).length(); }
inline Vec4 scale(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
// Clamping t keeps the blend between a and b; lerpUnclamped() is there for extrapolation.
inline Vec4 lerp(Vec4 a, Vec4 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }

// "(1.00, 2.00)" and so on, for log lines.
std::string toString(Vec2 v);
std::string toString(Vec3 v);
std::string toString(Vec4 v);

}  // namespace ng
