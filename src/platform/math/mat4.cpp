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

// Cofactors of the 2x2 minors shared by the determinant and the inverse (Laplace expansion by the
// first two rows against the last two).
namespace {
struct Minors {
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const Mat4& a) {
    auto e = [&](int r, int c) { return a(r, c); };
    s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
  }
  float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

float Mat4::determinant() const { return Minors(*this).det(); }

Mat4 Mat4::inverse() const {
  Minors k(*this);
  float det = k.det();
  if (det == 0.0f || !std::isfinite(det)) return zero();
  float inv = 1.0f / det;
  auto e = [&](int r, int c) { return (*this)(r, c); };
  Mat4 r;
  r(0, 0) = (e(1, 1) * k.c5 - e(1, 2) * k.c4 + e(1, 3) * k.c3) * inv;
  r(0, 1) = (-e(0, 1) * k.c5 + e(0, 2) * k.c4 - e(0, 3) * k.c3) * inv;
  r(0, 2) = (e(3, 1) * k.s5 - e(3, 2) * k.s4 + e(3, 3) * k.s3) * inv;
  r(0, 3) = (-e(2, 1) * k.s5 + e(2, 2) * k.s4 - e(2, 3) * k.s3) * inv;
  r(1, 0) = (-e(1, 0) * k.c5 + e(1, 2) * k.c2 - e(1, 3) * k.c1) * inv;
  r(1, 1) = (e(0, 0) * k.c5 - e(0, 2) * k.c2 + e(0, 3) * k.c1) * inv;
  r(1, 2) = (-e(3, 0) * k.s5 + e(3, 2) * k.s2 - e(3, 3) * k.s1) * inv;
  r(1, 3) = (e(2, 0) * k.s5 - e(2, 2) * k.s2 + e(2, 3) * k.s1) * inv;
  r(2, 0) = (e(1, 0) * k.c4 - e(1, 1) * k.c2 + e(1, 3) * k.c0) * inv;
  r(2, 1) = (-e(0, 0) * k.c4 + e(0, 1) * k.c2 - e(0, 3) * k.c0) * inv;
  r(2, 2) = (e(3, 0) * k.s4 - e(3, 1) * k.s2 + e(3, 3) * k.s0) * inv;
  r(2, 3) = (-e(2, 0) * k.s4 + e(2, 1) * k.s2 - e(2, 3) * k.s0) * inv;
  r(3, 0) = (-e(1, 0) * k.c3 + e(1, 1) * k.c1 - e(1, 2) * k.c0) * inv;
  r(3, 1) = (e(0, 0) * k.c3 - e(0, 1) * k.c1 + e(0, 2) * k.c0) * inv;
  r(3, 2) = (-e(3, 0) * k.s3 + e(3, 1) * k.s1 - e(3, 2) * k.s0) * inv;
  r(3, 3) = (e(2, 0) * k.s3 - e(2, 1) * k.s1 + e(2, 2) * k.s0) * inv;
  return r;
}

}  // namespace ng
