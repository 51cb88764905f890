/*
 * Pins down the scalar helpers at the places where they change behaviour: the ends of a range,
 * empty ranges, wrap points and zero time steps. Most checks are tables of inputs with results
 * worked out by hand, and the interpolation tables also run the vector and colour versions so that
 * they cannot drift from the scalar ones. Smooth damping is instead simulated frame by frame,
 * since its velocity carries over from call to call.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

namespace ng {
namespace {

TEST(Mathf, LerpFamilyClampsOnlyWhenAsked) {
  struct Case { float t, clamped, unclamped; };
  // At t = 1.5 the free version goes on to 10 + 10 * 1.5 = 25, while the clamped one stops at 20.
  const Case cases[] = {{-0.5f, 10, 5}, {0, 10, 10}, {0.25f, 12.5f, 12.5f}, {1, 20, 20}, {1.5f, 20, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, c.t), c.clamped);
    EXPECT_FLOAT_EQ(mathf::lerpUnclamped(10, 20, c.t), c.unclamped);
    EXPECT_FLOAT_EQ(lerp(Vec3{10, 0, 0}, Vec3{20, 0, 0}, c.t).x, c.clamped);
    EXPECT_FLOAT_EQ(lerpUnclamped(Vec3{10, 0, 0}, Vec3{20, 0, 0}, c.t).x, c.unclamped);
    EXPECT_FLOAT_EQ(lerp(Vec2{10, 0}, Vec2{20, 0}, c.t).x, c.clamped);
    // Colours run from 0.1 to 0.2, and the factor of 100 brings them onto the table's 10 to 20.
    EXPECT_FLOAT_EQ(lerp(Color{0.1f, 0, 0, 0}, Color{0.2f, 0, 0, 0}, c.t).r * 100, c.clamped);
    EXPECT_FLOAT_EQ(lerpUnclamped(Color{0.1f, 0, 0, 0}, Color{0.2f, 0, 0, 0}, c.t).r * 100, c.unclamped);
  }
  // The sum is not wrapped back: 350 plus the 20 degree turn reads 370, not 10.
  EXPECT_FLOAT_EQ(mathf::lerpAngle(350, 10, 2.0f), 370);  // shortest way round, t clamped
}

TEST(Mathf, InverseLerpAndMoveTowards) {
  EXPECT_FLOAT_EQ(mathf::inverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(mathf::inverseLerp(10, 20, 30), 1.0f);
  // A descending range works too: (12 - 20) / (10 - 20) = 0.8.
  EXPECT_FLOAT_EQ(mathf::inverseLerp(20, 10, 12), 0.8f);
  // An empty range answers 0 instead of dividing by zero.
  EXPECT_EQ(mathf::inverseLerp(5, 5, 7), 0.0f);
  EXPECT_FLOAT_EQ(mathf::moveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(mathf::moveTowards(0, -10, 3), -3);
  EXPECT_FLOAT_EQ(mathf::moveTowards(9, 10, 3), 10);  // never past the target
  EXPECT_TRUE(test::near(moveTowards(Vec3::zero(), Vec3{0, 0, 10}, 4), Vec3{0, 0, 4}));
  EXPECT_EQ(moveTowards(Vec3::zero(), Vec3{0, 0, 1}, 4), (Vec3{0, 0, 1}));
}

TEST(Mathf, WrappingEdges) {
  struct Case { float t, len, repeat, pingPong; };
  // Negative t wraps upwards, so -0.5 with length 2 repeats as 1.5. Ping-pong has a period of
  // twice the length: -0.5 is the same as 3.5, which is half a unit from the end of the way back,
  // giving 0.5. A length of 0 gives 0 for both.
  const Case cases[] = {
      {0, 2, 0, 0},      {1, 2, 1, 1},     {2, 2, 0, 2},          {3, 2, 1, 1},      {4, 2, 0, 0},
      {-0.5f, 2, 1.5f, 0.5f}, {-2, 2, 0, 2}, {5.5f, 2, 1.5f, 1.5f}, {-1e-9f, 2, 0, 0}, {7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << " len=" << c.len);
    float r = mathf::repeat(c.t, c.len);
    EXPECT_FLOAT_EQ(r, c.repeat);
    // The upper end is excluded even after rounding: -1e-9 + 2 is exactly 2 in float and must come
    // out as 0. With length 0 no value could satisfy the strict bound.
    if (c.len > 0) {
      EXPECT_LT(r, c.len);
    }
    EXPECT_FLOAT_EQ(mathf::pingPong(c.t, c.len), c.pingPong);
  }
}

TEST(Mathf, DeltaAngleIsShortestAndInHalfOpenRange) {
  struct Case { float from, to, delta; };
  // A half turn is reported as +180 whichever way it was written, so 0 to -180 gives 180, while 0
  // to 181 is shorter backwards and gives -179.
  const Case cases[] = {{0, 90, 90},     {0, 270, -90},  {350, 10, 20},  {10, 350, -20},  {0, 180, 180},
                        {180, 0, 180},   {0, -180, 180}, {720, 45, 45},  {-90, 90, 180},  {0, 181, -179},
                        {0, 360, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    float d = mathf::deltaAngle(c.from, c.to);
    EXPECT_FLOAT_EQ(d, c.delta);
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(mathf::approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(mathf::approximately(1.0f, 1.0001f));
  // A gap of 0.5 passes at a million though 0.0001 fails at 1. Near zero a small absolute
  // allowance takes over, or 1e-7 would not match 0.
  EXPECT_TRUE(mathf::approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(mathf::approximately(1e6f, 1e6f + 2.0f));
  EXPECT_TRUE(mathf::approximately(0.0f, 1e-7f));
  EXPECT_FALSE(mathf::approximately(0.0f, 1e-5f));
}

TEST(Mathf, SignClampSmoothStep) {
  // Zero counts as positive, so the result is never 0 for it.
  EXPECT_EQ(mathf::sign(0.0f), 1.0f);
  EXPECT_EQ(mathf::sign(-0.1f), -1.0f);
  EXPECT_EQ(mathf::clamp(5, 0, 3), 3);
  EXPECT_EQ(mathf::clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(mathf::clamp01(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(mathf::smoothStep(10, 20, -1), 10);
  EXPECT_FLOAT_EQ(mathf::smoothStep(10, 20, 0.5f), 15);
  EXPECT_FLOAT_EQ(mathf::smoothStep(10, 20, 2), 20);
  EXPECT_LT(mathf::smoothStep(0, 1, 0.25f), 0.25f);  // eases in
}

TEST(Mathf, SmoothDampArrivesWithoutOvershoot) {
  for (float maxSpeed : {mathf::INF, 2.0f}) {
    SCOPED_TRACE(maxSpeed);
    float x = 0, v = 0, prev = 0;
    for (int i = 0; i < 600; ++i) {
      // v is updated by the call and must be handed back on the next one. The 600 steps make 10
      // seconds; at a top speed of 2 the 10 units need at least 5 of them, which leaves time to
      // settle.
      x = mathf::smoothDamp(x, 10, v, 0.5f, maxSpeed, 1.0f / 60.0f);
      ASSERT_LE(x, 10.0f);
      ASSERT_GE(x, prev);
      if (maxSpeed < mathf::INF) {
        ASSERT_LE(x - prev, maxSpeed / 60.0f + 1e-4f);
      }
      prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
  }
  float v = 3;
  // A zero time step must leave both the value and the velocity as they were.
  EXPECT_EQ(mathf::smoothDamp(1, 10, v, 0.5f, mathf::INF, 0), 1.0f);
  EXPECT_EQ(v, 3.0f);

  Vec3 p{}, vel{};
  for (int i = 0; i < 600; ++i) p = smoothDamp(p, Vec3{0, 0, 10}, vel, 0.3f, mathf::INF, 1.0f / 60.0f);
  EXPECT_TRUE(test::near(p, Vec3{0, 0, 10}, 1e-3f));
}

}  // namespace
}  // namespace ng
