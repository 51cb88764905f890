#include "platform/math/quat.h"

#include <fmt/format.h>

#include <algorithm>

namespace ng {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Builds the quaternion of an orthonormal basis given as the images of +x, +y and +z.
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
  // Matrix element m<row><col>, columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Divide by the largest of the four candidates so nothing is lost to cancellation.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// Degrees wrapped into [0, 360), never 360 itself after rounding to float.
float wrap360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f == Vec3::zero()) return identity();
  Vec3 r = cross(up, f);
  float rl = r.length();
  // Up is zero or parallel to forward: no roll is defined, so take the plain turn from +z.
  if (rl < 1e-6f) return fromToRotation(Vec3::forward(), f);
  r = r / rl;
  Vec3 u = cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  if (a == Vec3::zero() || b == Vec3::zero()) return identity();
  float d = dot(a, b);
  if (d < -0.999999f) {
    // Opposite: any perpendicular axis works; prefer one about up so turning back to front is a yaw.
    Vec3 axis = cross(Vec3::up(), a);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::right(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
  Quat q = normalized();
  double x = q.x, y = q.y, z = q.z, w = q.w;
  // Elements of R = Ry * Rx * Rz that isolate each angle.
  double m12 = 2.0 * (y * z - w * x);  // -sin(ax)
  double sx = std::clamp(-m12, -1.0, 1.0);
  double ax, ay, az;
  if (std::fabs(sx) < 0.999999) {
    ax = std::asin(sx);
    ay = std::atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y));  // m02, m22
    az = std::atan2(2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z));  // m10, m11
  } else {
    // Gimbal lock: y and z turn about the same axis. Put all of it into y and leave z at 0.
    ax = sx > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m01 = 2.0 * (x * y - w * z);
    ay = sx > 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    az = 0.0;
  }
  const double toDeg = 180.0 / kPi;
  return {wrap360(ax * toDeg), wrap360(ay * toDeg), wrap360(az * toDeg)};
}

void Quat::toAngleAxis(float& deg, Vec3& axis) const {
  Quat q = normalized();
  float cw = mathf::clamp(q.w, -1.0f, 1.0f);
  deg = 2.0f * std::acos(cw) * mathf::RAD2DEG;
  float s = std::sqrt(std::fmax(0.0f, 1.0f - cw * cw));
  axis = s > 1e-6f ? Vec3{q.x / s, q.y / s, q.z / s} : Vec3::right();
  if (deg >= 360.0f) deg = 0.0f;
}

float angle(Quat a, Quat b) {
  Quat d = inverse(a) * b;
  float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // atan2 keeps tiny differences accurate; |w| picks the shorter way round.
  return 2.0f * std::atan2(v, std::fabs(d.w)) * mathf::RAD2DEG;
}

Quat nlerp(Quat a, Quat b, float t) {
  t = mathf::clamp01(t);
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
  float d = dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  if (d > 0.9995f) {
    // Nearly equal: the sine ratio loses precision, and a straight blend is just as good.
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(d);
    float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}.normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDeg) {
  float a = angle(from, to);
  if (a <= maxDeg) return to;
  return slerpUnclamped(from, to, maxDeg / a);
}

std::string toString(Quat q) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", q.x, q.y, q.z, q.w); }

}  // namespace ng
