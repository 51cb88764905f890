#pragma once
// 4x4 float matrices, column-major as OpenGL takes them: m[col * 4 + row]. Vectors are columns, so
// (a * b) * v applies b first.
#include <cmath>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace ng {

struct Mat4 {
  // Starts as identity, so a default-made transform does nothing.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  static constexpr Mat4 identity() { return {}; }
  static Mat4 zero() {
    Mat4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
  }
  static Mat4 translate(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
  }
  static Mat4 rotate(Quat q);
  static Mat4 scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
  }
  // translate(pos) * rotate(rot) * scale(s), built directly.
  static Mat4 trs(Vec3 pos, Quat rot, Vec3 s);
  // Clip space of OpenGL (depth -1 at near, +1 at far) for a view space that looks along +z, so points
  // in front of the camera have positive view z.
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

  Vec4 column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
  Vec4 row(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  Vec3 translation() const { return {m[12], m[13], m[14]}; }

  Mat4 transpose() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) r.m[c * 4 + k] = m[k * 4 + c];
    return r;
  }
  float determinant() const;
  // General inverse. A singular matrix gives the zero matrix.
  Mat4 inverse() const;

  // Full transform including the projective row, then divides by w (left undivided when w is 0).
  Vec3 multiplyPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w != 0.0f && w != 1.0f) {
      float inv = 1.0f / w;
      x *= inv;
      y *= inv;
      z *= inv;
    }
    return {x, y, z};
  }
  // Affine transforms only: skips the projective row, cheaper than multiplyPoint.
  Vec3 multiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Directions: no translation.
  Vec3 multiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) {
      r.m[c * 4 + k] = a.m[k] * b.m[c * 4] + a.m[4 + k] * b.m[c * 4 + 1] + a.m[8 + k] * b.m[c * 4 + 2] +
                       a.m[12 + k] * b.m[c * 4 + 3];
    }
  }
  return r;
}

inline Vec4 operator*(const Mat4& a, Vec4 v) {
  return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
          a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
          a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
          a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

inline bool operator==(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}
inline bool operator!=(const Mat4& a, const Mat4& b) { return !(a == b); }

inline Mat4 Mat4::rotate(Quat q) { return trs(Vec3::zero(), q, Vec3::one()); }

inline Mat4 Mat4::trs(Vec3 pos, Quat q, Vec3 s) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 r;
  r.m[0] = (1.0f - 2.0f * (yy + zz)) * s.x;
  r.m[1] = 2.0f * (xy + wz) * s.x;
  r.m[2] = 2.0f * (xz - wy) * s.x;
  r.m[3] = 0.0f;
  r.m[4] = 2.0f * (xy - wz) * s.y;
  r.m[5] = (1.0f - 2.0f * (xx + zz)) * s.y;
  r.m[6] = 2.0f * (yz + wx) * s.y;
  r.m[7] = 0.0f;
  r.m[8] = 2.0f * (xz + wy) * s.z;
  r.m[9] = 2.0f * (yz - wx) * s.z;
  r.m[10] = (1.0f - 2.0f * (xx + yy)) * s.z;
  r.m[11] = 0.0f;
  r.m[12] = pos.x;
  r.m[13] = pos.y;
  r.m[14] = pos.z;
  r.m[15] = 1.0f;
  return r;
}

}  // namespace ng
