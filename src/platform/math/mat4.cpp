#include "platform/math/mat4.h"

namespace ng {

Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
  float f = 1.0f / std::tan(fovYDeg * mathf::DEG2RAD * 0.5f);
  Mat4 r = zero();
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // Depth: view z = near -> -1, view z = far -> +1, after the divide by w = view z.
  r(2, 2) = (farZ + nearZ) / (farZ - nearZ);
  r(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
  r(3, 2) = 1.0f;
  return r;
}

Mat4 Mat4::ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
  Mat4 r;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (farZ - nearZ);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
  return r;
}

// Laplace expansion by the first two rows against the last two: six 2x2 minors from each pair of rows
// give the determinant and every cofactor. The elements are copied to locals first so the compiler can
// keep them in registers.
namespace {
struct Expansion {
  float a[4][4];
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Expansion(const Mat4& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) a[r][c] = m.m[c * 4 + r];
    s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  }
  float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

float Mat4::determinant() const { return Expansion(*this).det(); }

Mat4 Mat4::inverse() const {
  Expansion k(*this);
  float det = k.det();
  if (det == 0.0f || !std::isfinite(det)) return zero();
  float inv = 1.0f / det;
  const auto& a = k.a;
  Mat4 r;
  // Written column by column: r.m[col * 4 + row] holds inverse(row, col).
  r.m[0] = (a[1][1] * k.c5 - a[1][2] * k.c4 + a[1][3] * k.c3) * inv;
  r.m[1] = (-a[1][0] * k.c5 + a[1][2] * k.c2 - a[1][3] * k.c1) * inv;
  r.m[2] = (a[1][0] * k.c4 - a[1][1] * k.c2 + a[1][3] * k.c0) * inv;
  r.m[3] = (-a[1][0] * k.c3 + a[1][1] * k.c1 - a[1][2] * k.c0) * inv;
  r.m[4] = (-a[0][1] * k.c5 + a[0][2] * k.c4 - a[0][3] * k.c3) * inv;
  r.m[5] = (a[0][0] * k.c5 - a[0][2] * k.c2 + a[0][3] * k.c1) * inv;
  r.m[6] = (-a[0][0] * k.c4 + a[0][1] * k.c2 - a[0][3] * k.c0) * inv;
  r.m[7] = (a[0][0] * k.c3 - a[0][1] * k.c1 + a[0][2] * k.c0) * inv;
  r.m[8] = (a[3][1] * k.s5 - a[3][2] * k.s4 + a[3][3] * k.s3) * inv;
  r.m[9] = (-a[3][0] * k.s5 + a[3][2] * k.s2 - a[3][3] * k.s1) * inv;
  r.m[10] = (a[3][0] * k.s4 - a[3][1] * k.s2 + a[3][3] * k.s0) * inv;
  r.m[11] = (-a[3][0] * k.s3 + a[3][1] * k.s1 - a[3][2] * k.s0) * inv;
  r.m[12] = (-a[2][1] * k.s5 + a[2][2] * k.s4 - a[2][3] * k.s3) * inv;
  r.m[13] = (a[2][0] * k.s5 - a[2][2] * k.s2 + a[2][3] * k.s1) * inv;
  r.m[14] = (-a[2][0] * k.s4 + a[2][1] * k.s2 - a[2][3] * k.s0) * inv;
  r.m[15] = (a[2][0] * k.s3 - a[2][1] * k.s1 + a[2][2] * k.s0) * inv;
  return r;
}

}  // namespace ng
