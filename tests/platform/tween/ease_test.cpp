/*
 * Compares the easing curves with a table of reference values and checks the rules tweens rely on:
 * exact ends, clamped time, stable numbers and a fallback for unknown names. The table is matched
 * to the curves by name, so its order does not matter to the lookup. Sampling between the table's
 * five times covers how far the back curves overshoot and that the bounce curves stay within 0 and
 * 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/ease.h"

namespace {

struct EaseCase {
  const char* name;
  float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Reference values worked out in double precision from the textbook closed forms.
const EaseCase kCases[] = {
    {"easeInQuad", {0.000000f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
    {"easeOutQuad", {0.000000f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
    {"easeInOutQuad", {0.000000f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
    {"easeInCubic", {0.000000f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
    {"easeOutCubic", {0.000000f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
    {"easeInOutCubic", {0.000000f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
    {"easeInQuart", {0.000000f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
    {"easeOutQuart", {0.000000f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
    {"easeInOutQuart", {0.000000f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
    {"easeInQuint", {0.000000f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
    {"easeOutQuint", {0.000000f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
    {"easeInOutQuint", {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {"easeInSine", {0.000000f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
    {"easeOutSine", {0.000000f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
    {"easeInOutSine", {-0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {"easeInExpo", {0.000000f, 0.005524f, 0.031250f, 0.176777f, 1.000000f}},
    {"easeOutExpo", {0.000000f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
    {"easeInOutExpo", {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {"easeInCirc", {0.000000f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
    {"easeOutCirc", {0.000000f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
    {"easeInOutCirc", {0.000000f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
    {"linear", {0.000000f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
    {"spring", {0.000000f, 0.663337f, 1.051016f, 0.986345f, 1.000000f}},
    {"easeInBounce", {0.000000f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
    {"easeOutBounce", {0.000000f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
    {"easeInOutBounce", {0.000000f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
    {"easeInBack", {0.000000f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
    {"easeOutBack", {0.000000f, 0.817410f, 1.087697f, 1.064137f, 1.000000f}},
    {"easeInOutBack", {-0.000000f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
    {"easeInElastic", {0.000000f, -0.005524f, -0.015625f, 0.088388f, 1.000000f}},
    {"easeOutElastic", {0.000000f, 0.911612f, 1.015625f, 1.005524f, 1.000000f}},
    {"easeInOutElastic", {0.000000f, 0.011969f, 0.500000f, 0.988031f, 1.000000f}},
    {"punch", {0.000000f, -0.153093f, -0.027063f, 0.000000f, 0.000000f}},
};

TEST(Ease, EveryTypeMatchesReferenceValues) {
  // A curve added to the enum without a reference row stops the build here. Only the counts are
  // compared; the name lookup below ties each row to its curve.
  static_assert(sizeof(kCases) / sizeof(kCases[0]) == ng::kEaseTypeCount);
  const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (const EaseCase& c : kCases) {
    // The zero value is itself a real curve, easeInQuad, so a failed lookup must end the test
    // rather than compare the wrong curve.
    ng::EaseType type{};
    ASSERT_TRUE(ng::ease::tryByName(c.name, type)) << c.name;
    EXPECT_STREQ(ng::ease::name(type), c.name);
    // The table holds six decimals, so the tolerance covers its rounding and float error.
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(ng::ease::apply(type, ts[i]), c.at[i], 2e-5f) << c.name << " at t=" << ts[i];
  }
}

TEST(Ease, EndsAreExactAndPunchReturnsHome) {
  for (int i = 0; i < ng::kEaseTypeCount; ++i) {
    auto type = static_cast<ng::EaseType>(i);
    // Punch swings away and comes back, so it ends at 0 where the other curves end at 1.
    float end = type == ng::EaseType::punch ? 0.0f : 1.0f;
    // The ends are compared without tolerance. An exponential such as 2^(10(t-1)) gives about
    // 0.00098 at t = 0, not 0, so a bare formula would fail here and a tween would start with a
    // small jump.
    EXPECT_EQ(ng::ease::apply(type, 0.0f), 0.0f) << ng::ease::name(type);
    EXPECT_EQ(ng::ease::apply(type, 1.0f), end) << ng::ease::name(type);
    // Values past the ends are clamped, so a tween that overshoots its time by a frame lands cleanly.
    EXPECT_EQ(ng::ease::apply(type, 1.7f), end) << ng::ease::name(type);
    EXPECT_EQ(ng::ease::apply(type, -0.5f), 0.0f) << ng::ease::name(type);
  }
}

TEST(Ease, BackOvershootsAndBounceStaysInside) {
  float minIn = 0.0f, maxOut = 0.0f, minInOut = 0.0f, maxInOut = 0.0f;
  // The bounce limits start at the opposite ends, so the first samples replace them.
  float bounceMax = 0.0f, bounceMin = 1.0f;
  // The ends are left out, since they have exact checks of their own. A step of 0.001 is fine
  // enough to land close to each extreme.
  for (int i = 1; i < 1000; ++i) {
    float t = static_cast<float>(i) / 1000.0f;
    minIn = std::min(minIn, ng::ease::apply(ng::EaseType::easeInBack, t));
    maxOut = std::max(maxOut, ng::ease::apply(ng::EaseType::easeOutBack, t));
    minInOut = std::min(minInOut, ng::ease::apply(ng::EaseType::easeInOutBack, t));
    maxInOut = std::max(maxInOut, ng::ease::apply(ng::EaseType::easeInOutBack, t));
    for (auto b : {ng::EaseType::easeInBounce, ng::EaseType::easeOutBounce, ng::EaseType::easeInOutBounce}) {
      bounceMax = std::max(bounceMax, ng::ease::apply(b, t));
      bounceMin = std::min(bounceMin, ng::ease::apply(b, t));
    }
  }
  // The usual back constant dips about 10 % before it starts.
  EXPECT_NEAR(minIn, -0.1f, 0.005f);
  EXPECT_NEAR(maxOut, 1.1f, 0.005f);
  // The in-out curve has dips at both ends; the reference table already gives -0.099682 at t =
  // 0.25 and 1.099682 at t = 0.75.
  EXPECT_LT(minInOut, -0.09f);
  EXPECT_GT(maxInOut, 1.09f);
  EXPECT_LE(bounceMax, 1.0f);
  EXPECT_GE(bounceMin, 0.0f);
  EXPECT_EQ(ng::ease::apply(ng::EaseType::easeOutBounce, 1.0f), 1.0f);
}

TEST(Ease, AuthoredNumbersAndNames) {
  // Authored fields store these numbers.
  EXPECT_EQ(ng::ease::fromIndex(0), ng::EaseType::easeInQuad);
  // Numbers count from 0 in threes of in, out and in-out: quad takes 0 to 2, and sine begins at
  // 12, so 13 is easeOutSine. Reordering the enum would change the curve of stored data.
  EXPECT_EQ(ng::ease::fromIndex(13), ng::EaseType::easeOutSine);
  EXPECT_EQ(ng::ease::fromIndex(21), ng::EaseType::linear);
  EXPECT_EQ(ng::ease::fromIndex(28), ng::EaseType::easeInOutBack);
  EXPECT_EQ(ng::ease::fromIndex(32), ng::EaseType::punch);
  EXPECT_EQ(ng::ease::kDefault, ng::EaseType::easeOutExpo);

  EXPECT_EQ(ng::ease::byName("EASEINBACK"), ng::EaseType::easeInBack);
  ng::logging::setQuiet(true);
  ng::LogCapture capture;
  // An unknown name or number gives linear, not kDefault. The second argument says where the value
  // came from and must appear in the warning.
  EXPECT_EQ(ng::ease::byName("easeSideways", "Tween.moveTo on Cube"), ng::EaseType::linear);
  EXPECT_EQ(ng::ease::fromIndex(40, "RotateToTrigger.effectType"), ng::EaseType::linear);
  ng::logging::setQuiet(false);
  // Two bad lookups give exactly two lines, and the valid upper-case lookup above adds none.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_TRUE(capture.contains("Tween.moveTo on Cube"));
  EXPECT_TRUE(capture.contains("easeSideways"));
  EXPECT_TRUE(capture.contains("RotateToTrigger.effectType"));
}

TEST(Ease, EvaluateScalesBetweenEnds) {
  // easeInQuad gives 0.25 at half time, so the result is 10 + 10 * 0.25 = 12.5. The next line runs
  // downwards: 4 - 8 * 0.25 = 2.
  EXPECT_FLOAT_EQ(ng::ease::evaluate(ng::EaseType::easeInQuad, 10.0f, 20.0f, 0.5f), 12.5f);
  EXPECT_FLOAT_EQ(ng::ease::evaluate(ng::EaseType::linear, 4.0f, -4.0f, 0.25f), 2.0f);
}

}  // namespace
