/*
 * Checks rotations mostly by what they do to vectors, and by comparing whole rotations so that q
 * and -q count as one. Known quarter turns fix the handedness, and the Euler tests then build on
 * that, first the order of the turns, then reading angles back, including at the poles. The later
 * tests cover building a rotation from directions, blending between two, and measuring or limiting
 * the angle between them.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

namespace ng {
namespace {

TEST(Quat, KnownTurns) {
  struct Case { Quat q; Vec3 in, out; };
  // Angles are in degrees, and a positive turn about up takes forward to right. Axes need not have
  // unit length, as (2, 0, 0) shows, and a zero axis gives no turn. In the last two rows the x or
  // z turn comes first and leaves the vector on the y axis, where the y turn has no effect.
  const Case cases[] = {
      {Quat::euler(0, 90, 0), Vec3::forward(), Vec3::right()},
      {Quat::euler(90, 0, 0), Vec3::forward(), Vec3::down()},
      {Quat::euler(0, 0, 90), Vec3::right(), Vec3::up()},
      {Quat::euler(0, 0, 90), Vec3::up(), Vec3::left()},
      {Quat::euler(0, 180, 0), Vec3::right(), Vec3::left()},
      {Quat::euler(0, -90, 0), Vec3::forward(), Vec3::left()},
      {Quat::angleAxis(90, Vec3::up()), Vec3::forward(), Vec3::right()},
      {Quat::angleAxis(90, Vec3{2, 0, 0}), Vec3::up(), Vec3::forward()},
      {Quat::angleAxis(45, Vec3::zero()), Vec3::up(), Vec3::up()},
      {Quat::euler(Vec3{90, 90, 0}), Vec3::forward(), Vec3::down()},
      {Quat::euler(Vec3{0, 90, 90}), Vec3::right(), Vec3::up()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.q));
    EXPECT_TRUE(test::near(c.q * c.in, c.out));
  }
}

TEST(Quat, EulerTurnsAboutZThenXThenY) {
  const Vec3 angles[] = {{10, 20, 30}, {-45, 170, 60}, {80, -30, -120}, {120, 45, 10}, {0, 0, 0}};
  const Vec3 v{0.3f, -1.2f, 2.5f};
  for (Vec3 a : angles) {
    SCOPED_TRACE(toString(a));
    // The innermost product applies first, so v turns about z, then x, then y, each time about the
    // fixed world axis.
    Vec3 stepwise = Quat::angleAxis(a.y, Vec3::up()) *
                    (Quat::angleAxis(a.x, Vec3::right()) * (Quat::angleAxis(a.z, Vec3::forward()) * v));
    EXPECT_TRUE(test::near(Quat::euler(a) * v, stepwise));
    Quat composed = Quat::angleAxis(a.y, Vec3::up()) * Quat::angleAxis(a.x, Vec3::right()) *
                    Quat::angleAxis(a.z, Vec3::forward());
    EXPECT_TRUE(test::sameRotation(Quat::euler(a), composed));
  }
}

TEST(Quat, EulerAnglesReadBack) {
  struct Case { Vec3 in, out; };
  // Angles come back within 0 to 360, so -10 reads as 350, and whole turns vanish, so 370 reads as
  // 10.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},       {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},       {{-30, -45, -60}, {330, 315, 300}}, {{85, 170, -170}, {85, 170, 190}},
      {{370, 0, 720}, {10, 0, 0}},      {{0, 359.5f, 0}, {0, 359.5f, 0}},   {{-89, 10, 20}, {271, 10, 20}},
      // Past the pole the same rotation has a decomposition with x back inside (-90, 90).
      {{100, 0, 0}, {80, 180, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.in));
    EXPECT_TRUE(test::near(Quat::euler(c.in).eulerAngles(), c.out, 2e-3f))
        << toString(Quat::euler(c.in).eulerAngles());
  }
}

TEST(Quat, EulerAnglesAtGimbalLockPutTheTwistInY) {
  // With x at 90 or -90 the y and z turns share one axis, so only their combination can be
  // recovered. At x = 90 they oppose each other: y = 10 and z = 20 amount to y = -10. At x = -90
  // they add up: 30 and 40 make 70.
  const Vec3 cases[] = {{90, 30, 0}, {90, 10, 20}, {-90, 30, 40}, {90, 0, -50}};
  for (Vec3 a : cases) {
    SCOPED_TRACE(toString(a));
    Quat q = Quat::euler(a);
    Vec3 e = q.eulerAngles();
    // The sine is nearly flat at the pole, so an error of 1e-7 in it already shifts the angle by
    // about 0.03 degrees; hence the wide tolerance.
    EXPECT_NEAR(e.x, a.x > 0 ? 90.0f : 270.0f, 0.1f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_TRUE(test::sameRotation(Quat::euler(e), q));
  }
}

TEST(Quat, EulerAnglesRebuildAnyRotation) {
  Random rng(7);
  for (int i = 0; i < 2000; ++i) {
    Quat q = rng.rotationUniform();
    Vec3 e = q.eulerAngles();
    // 360 itself is excluded, which a tiny negative angle could reach by rounding once 360 is
    // added to it.
    ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360) << toString(e);
    // The rebuilt rotation is compared rather than the angles, because different angle triples can
    // describe the same turn.
    ASSERT_TRUE(test::sameRotation(Quat::euler(e), q, 1e-5f)) << toString(e);
  }
}

TEST(Quat, LookRotation) {
  EXPECT_TRUE(test::sameRotation(Quat::lookRotation(Vec3::forward()), Quat::identity()));
  EXPECT_TRUE(test::sameRotation(Quat::lookRotation(Vec3::right()), Quat::euler(0, 90, 0)));
  // The third direction is almost straight down, so its cross product with up is short but still
  // fixes the roll.
  const Vec3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.001f}, {0, 0, -5}};
  for (Vec3 d : dirs) {
    SCOPED_TRACE(toString(d));
    Quat q = Quat::lookRotation(d, Vec3::up());
    EXPECT_TRUE(test::near(q * Vec3::forward(), d.normalized()));
    // No roll: the turned right axis stays level, and the turned up axis points up.
    EXPECT_NEAR((q * Vec3::right()).y, 0.0f, 1e-4f);
    // An upside-down result would also keep the right axis level; this rules it out.
    EXPECT_GE((q * Vec3::up()).y, 0.0f);
  }
  // Forward along up has no defined roll; still a finite turn onto forward.
  for (Vec3 d : {Vec3::up(), Vec3::down()}) {
    Quat q = Quat::lookRotation(d, Vec3::up());
    // Forward and up have a zero cross product here, and dividing by its length would give NaN.
    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_TRUE(test::near(q * Vec3::forward(), d));
  }
  // A zero vector has no direction to face, so the answer is exactly the identity.
  EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
}

TEST(Quat, FromToRotation) {
  struct Case { Vec3 from, to; float deg; };
  // Inputs may have any length. For opposite vectors the cross product is zero and every
  // perpendicular axis serves equally well, so the checks look at where the vector lands and at
  // the angle, not at the axis.
  const Case cases[] = {
      {Vec3::forward(), Vec3::right(), 90}, {{1, 1, 0}, {0, 0, 3}, 90},   {Vec3::up(), Vec3::up(), 0},
      {Vec3::forward(), Vec3::back(), 180}, {Vec3::up(), Vec3::down(), 180}, {{1, 2, 3}, {-1, -2, -3}, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.from) + " -> " + toString(c.to));
    Quat q = Quat::fromToRotation(c.from, c.to);
    EXPECT_TRUE(test::near(q * c.from.normalized(), c.to.normalized()));
    // Guards against extra twist: a rotation could carry one vector onto the other and still turn
    // further than needed.
    EXPECT_NEAR(angle(Quat::identity(), q), c.deg, 1e-2f);
  }
}

TEST(Quat, SlerpAndNlerp) {
  Quat a = Quat::identity(), b = Quat::angleAxis(90, Vec3::up());
  struct Case { float t, clampedDeg, unclampedDeg; };
  // The turn is 90 degrees, so t = 1.5 reaches 135 when unclamped and t = -0.5 goes back to -45.
  const Case cases[] = {{-0.5f, 0, -45}, {0, 0, 0}, {0.5f, 45, 45}, {1, 90, 90}, {1.5f, 90, 135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_TRUE(test::sameRotation(slerp(a, b, c.t), Quat::angleAxis(c.clampedDeg, Vec3::up())));
    EXPECT_TRUE(test::sameRotation(slerpUnclamped(a, b, c.t), Quat::angleAxis(c.unclampedDeg, Vec3::up())));
    // nlerp agrees with slerp at the ends and, by symmetry, in the middle, which are the points
    // sampled here. At t = 0.25 it would give about 21.6 degrees instead of 22.5.
    EXPECT_TRUE(test::sameRotation(nlerp(a, b, c.t), Quat::angleAxis(c.clampedDeg, Vec3::up()), 1e-3f));
  }
  // The same rotation written with the opposite sign still takes the short way.
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  // The long way round would end at -135 degrees instead of 45.
  EXPECT_TRUE(test::sameRotation(slerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
  EXPECT_TRUE(test::sameRotation(nlerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
  // Nearly equal rotations do not blow up.
  Quat c = Quat::angleAxis(0.001f, Vec3::right());
  // The slerp weights divide by the sine of the angle between the two, which is almost zero here.
  EXPECT_TRUE(test::sameRotation(slerp(a, c, 0.5f), a));
}

TEST(Quat, AngleInverseRotateTowards) {
  Quat q = Quat::euler(30, 60, 90);
  EXPECT_TRUE(test::sameRotation(q * inverse(q), Quat::identity()));
  EXPECT_TRUE(test::near(inverse(q) * (q * Vec3{1, 2, 3}), Vec3{1, 2, 3}));
  EXPECT_NEAR(angle(Quat::identity(), Quat::angleAxis(30, Vec3{1, 1, 0})), 30.0f, 1e-3f);
  // The angle is that of the shortest turn, so 270 degrees one way reads as 90 the other.
  EXPECT_NEAR(angle(Quat::identity(), Quat::angleAxis(270, Vec3::up())), 90.0f, 1e-3f);
  EXPECT_NEAR(angle(q, q), 0.0f, 1e-3f);

  Quat to = Quat::angleAxis(90, Vec3::up());
  EXPECT_NEAR(angle(Quat::identity(), rotateTowards(Quat::identity(), to, 30)), 30.0f, 1e-3f);
  // A step larger than the remaining 90 degrees returns the target itself, so exact equality
  // holds.
  EXPECT_EQ(rotateTowards(Quat::identity(), to, 200), to);

  float deg;
  Vec3 axis;
  // Both results are written through the arguments, and the axis comes back with unit length
  // although it went in as (0, 0, 2).
  Quat::angleAxis(40, Vec3{0, 0, 2}).toAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 40.0f, 1e-3f);
  EXPECT_TRUE(test::near(axis, Vec3::forward()));
}

}  // namespace
}  // namespace ng
