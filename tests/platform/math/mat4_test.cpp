/*
 * Checks the 4x4 matrix against separate routes to the same answer: composed factors, plain
 * quaternion and vector arithmetic, products with the inverse, and clip positions worked out by
 * hand. A table of poses drives the transform checks, and seeded random matrices drive the general
 * inverse. Tolerant comparisons cover rounded results, while exact equality is kept for values
 * that must come out unrounded.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

namespace ng {
namespace {

struct Pose { Vec3 pos; Vec3 euler; Vec3 scale; };
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
    {{-5, 0.5f, 100}, {-80, 170, 45}, {2, 0.5f, 3}},
    {{0, -3, 0}, {0, 90, 0}, {-1, 1, 1}},  // a mirror
};

TEST(Mat4, TrsIsTranslateRotateScale) {
  const Vec3 p{0.5f, -2, 4};
  for (const Pose& c : kPoses) {
    SCOPED_TRACE(toString(c.pos) + toString(c.euler) + toString(c.scale));
    Quat q = Quat::euler(c.euler);
    Mat4 m = Mat4::trs(c.pos, q, c.scale);
    EXPECT_TRUE(test::nearMat(m, Mat4::translate(c.pos) * Mat4::rotate(q) * Mat4::scale(c.scale)));
    // The same point worked without a matrix: scale first, then rotate, then translate. The last
    // row of such a matrix leaves w at 1, so both point methods must agree, while multiplyVector
    // leaves the translation out.
    EXPECT_TRUE(test::near(m.multiplyPoint3x4(p), c.pos + q * scale(c.scale, p)));
    EXPECT_TRUE(test::near(m.multiplyPoint(p), c.pos + q * scale(c.scale, p)));
    EXPECT_TRUE(test::near(m.multiplyVector(p), q * scale(c.scale, p)));
    EXPECT_TRUE(test::nearMat(m * m.inverse(), Mat4::identity()));
    EXPECT_TRUE(test::nearMat(m.inverse() * m, Mat4::identity()));
    EXPECT_TRUE(test::near(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4(p)), p));
  }
}

TEST(Mat4, LayoutIsColumnMajor) {
  Mat4 t = Mat4::translate({7, 8, 9});
  // The index is column * 4 + row, so a translation fills m[12] to m[14]. The call operator takes
  // row first: (1, 3) is the y offset, 8.
  EXPECT_EQ(t.m[12], 7.0f);
  EXPECT_EQ(t(1, 3), 8.0f);
  EXPECT_EQ(t.transpose()(3, 2), 9.0f);
  EXPECT_EQ(t.column(3), (Vec4{7, 8, 9, 1}));
  // Vectors are columns: the right-hand factor applies first.
  Mat4 ts = Mat4::translate({1, 0, 0}) * Mat4::scale({2, 2, 2});
  // x = 1 is scaled to 2 and then moved to 3; the opposite order would give (1 + 1) * 2 = 4.
  EXPECT_TRUE(test::near(ts.multiplyPoint({1, 0, 0}), Vec3{3, 0, 0}));
}

TEST(Mat4, GeneralInverse) {
  Random rng(3);
  for (int i = 0; i < 50; ++i) {
    Mat4 a;
    for (float& v : a.m) v = rng.range(-2.0f, 2.0f);
    // Inverting divides by the determinant, so a tiny one can magnify rounding beyond the 1e-3
    // tolerance; such draws are skipped.
    if (std::fabs(a.determinant()) < 0.1f) continue;
    ASSERT_TRUE(test::nearMat(a * a.inverse(), Mat4::identity(), 1e-3f));
  }
  Mat4 singular = Mat4::scale({1, 0, 1});
  EXPECT_EQ(singular.determinant(), 0.0f);
  // Flattening y loses information, so there is no inverse, and the zero matrix stands for that
  // case.
  EXPECT_EQ(singular.inverse(), Mat4::zero());
  // Rotation and translation leave volume alone, so only the scale counts: 2 * 3 * 4 = 24.
  EXPECT_FLOAT_EQ(Mat4::trs({4, 5, 6}, Quat::euler(10, 20, 30), {2, 3, 4}).determinant(), 24.0f);
}

TEST(Mat4, PerspectiveMapsNearAndFarToClipDepth) {
  const float n = 0.3f, f = 1000.0f, fov = 60.0f, aspect = 16.0f / 9.0f;
  Mat4 p = Mat4::perspective(fov, aspect, n, f);
  EXPECT_NEAR(p.multiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.multiplyPoint({0, 0, f}).z, 1.0f, 1e-4f);
  // w is the view depth, positive in front of the camera.
  EXPECT_FLOAT_EQ((p * Vec4{0, 0, 5, 1}).w, 5.0f);
  // The top and right edges of the view at some depth land on the clip edges.
  float z = 10.0f, halfH = z * std::tan(fov * 0.5f * mathf::DEG2RAD);
  // The field of view is the vertical angle, so the half width is the half height times the aspect
  // ratio.
  Vec3 corner = p.multiplyPoint({halfH * aspect, halfH, z});
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
  // multiplyPoint3x4 leaves the projective row alone.
  EXPECT_NEAR(p.multiplyPoint3x4({halfH * aspect, halfH, z}).x, z, 1e-4f);
}

TEST(Mat4, OrthoMapsBoxToClipCube) {
  Mat4 o = Mat4::ortho(-4, 6, -1, 3, 0.5f, 50);
  EXPECT_TRUE(test::near(o.multiplyPoint({-4, -1, 0.5f}), Vec3{-1, -1, -1}));
  EXPECT_TRUE(test::near(o.multiplyPoint({6, 3, 50}), Vec3{1, 1, 1}));
  // The centre of the box, for example x = (-4 + 6) / 2 = 1; depth is linear here, so its midpoint
  // 25.25 lands on 0.
  EXPECT_TRUE(test::near(o.multiplyPoint({1, 1, 25.25f}), Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace ng
