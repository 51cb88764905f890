#pragma once
// Rotations as unit quaternions. Euler angles are degrees, applied about z first, then x, then y
// (q = qy * qx * qz), and read back in [0, 360).
#include <cmath>
#include <string>

#include "platform/math/mathf.h"
#include "platform/math/vec.h"

namespace ng {

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  // A zero axis gives identity.
  static Quat angleAxis(float deg, Vec3 axis);
  // The rotation that takes +z to forward and keeps +y as close to up as it can. A zero forward gives
  // identity; forward parallel to up falls back to the shortest turn from +z.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // Shortest turn taking direction from onto direction to; opposite directions turn 180 degrees about an
  // axis perpendicular to from.
  static Quat fromToRotation(Vec3 from, Vec3 to);

  Vec3 eulerAngles() const;
  // Angle in degrees [0, 360) and unit axis; identity gives 0 about +x.
  void toAngleAxis(float& deg, Vec3& axis) const;

  float sqrLength() const { return x * x + y * y + z * z + w * w; }
  Quat normalized() const {
    float l = std::sqrt(sqrLength());
    return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : identity();
  }
};

constexpr bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(Quat a, Quat b) { return !(a == b); }

inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// a * b rotates by b first, then by a.
inline Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = 2.0f * cross(u, v);
  return v + q.w * t + cross(u, t);
}

inline Quat inverse(Quat q) {
  float n = q.sqrLength();
  if (n < 1e-12f) return Quat::identity();
  float inv = 1.0f / n;
  return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
}

inline Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  float hx = xDeg * mathf::DEG2RAD * 0.5f, hy = yDeg * mathf::DEG2RAD * 0.5f, hz = zDeg * mathf::DEG2RAD * 0.5f;
  float sx = std::sin(hx), cx = std::cos(hx);
  float sy = std::sin(hy), cy = std::cos(hy);
  float sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz written out.
  return {cy * sx * cz + sy * cx * sz,
          sy * cx * cz - cy * sx * sz,
          cy * cx * sz - sy * sx * cz,
          cy * cx * cz + sy * sx * sz};
}

inline Quat Quat::angleAxis(float deg, Vec3 axis) {
  Vec3 n = axis.normalized();
  if (n == Vec3::zero()) return identity();
  float h = deg * mathf::DEG2RAD * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Angle in degrees between two rotations, [0, 180].
float angle(Quat a, Quat b);
// Normalised linear blend along the shorter arc; t clamped. Cheaper than slerp, uneven speed.
Quat nlerp(Quat a, Quat b, float t);
// Constant-speed blend along the shorter arc.
Quat slerpUnclamped(Quat a, Quat b, float t);
inline Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }
inline Quat lerp(Quat a, Quat b, float t) { return nlerp(a, b, t); }
// Turns from towards to by at most maxDeg (never past to).
Quat rotateTowards(Quat from, Quat to, float maxDeg);
// Same rotation within eps degrees (q and -q are the same rotation).
inline bool approximately(Quat a, Quat b, float epsDeg = 1e-2f) { return angle(a, b) < epsDeg; }

// "(x, y, z, w)" with two decimals, for log lines.
std::string toString(Quat q);

}  // namespace ng
