#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/curve.h"

namespace {

TEST(AnimCurve, HermiteSegmentsHonourTangents) {
  // Flat tangents at both ends give the smoothstep shape.
  ng::AnimCurve flat({{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 10.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(flat.evaluate(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(flat.evaluate(0.5f), 10.0f * (3 * 0.0625f - 2 * 0.015625f));

  // Tangents equal to the chord slope make a straight line.
  ng::AnimCurve line = ng::AnimCurve::linear(1.0f, 2.0f, 3.0f, 6.0f);
  EXPECT_FLOAT_EQ(line.evaluate(1.5f), 3.0f);
  EXPECT_FLOAT_EQ(line.evaluate(2.75f), 5.5f);

  // A steep out-tangent bulges the start of the segment above the chord.
  ng::AnimCurve bulge({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  // h00*0 + h10*1*4 + h01*1 at s = 0.25: h10 = 0.140625, h01 = 0.15625.
  EXPECT_NEAR(bulge.evaluate(0.25f), 4.0f * 0.140625f + 0.15625f, 1e-6f);
}

TEST(AnimCurve, StepTangentHoldsPreviousKey) {
  ng::AnimCurve step({{0.0f, 1.0f, 0.0f, ng::kStepTangent}, {1.0f, 5.0f, ng::kStepTangent, 0.0f}});
  EXPECT_EQ(step.evaluate(0.999f), 1.0f);
  EXPECT_EQ(step.evaluate(1.0f), 5.0f);
}

TEST(AnimCurve, WrapsBeforeAndAfterKeys) {
  // Keys 1 s apart from t = 1 to t = 3: value equals time - 1 along the way.
  struct Case {
    ng::CurveWrap pre, post;
    float t, expected;
  } cases[] = {
      {ng::CurveWrap::clamp, ng::CurveWrap::clamp, -5.0f, 0.0f},
      {ng::CurveWrap::clamp, ng::CurveWrap::clamp, 9.0f, 2.0f},
      {ng::CurveWrap::clamp, ng::CurveWrap::loop, 3.5f, 0.5f},
      {ng::CurveWrap::clamp, ng::CurveWrap::loop, 6.25f, 1.25f},
      {ng::CurveWrap::clamp, ng::CurveWrap::pingPong, 3.5f, 1.5f},
      {ng::CurveWrap::clamp, ng::CurveWrap::pingPong, 5.5f, 0.5f},
      {ng::CurveWrap::loop, ng::CurveWrap::clamp, 0.5f, 1.5f},
      {ng::CurveWrap::pingPong, ng::CurveWrap::clamp, 0.5f, 0.5f},
      {ng::CurveWrap::pingPong, ng::CurveWrap::clamp, -0.5f, 1.5f},
  };
  for (const Case& c : cases) {
    ng::AnimCurve curve = ng::AnimCurve::linear(1.0f, 0.0f, 3.0f, 2.0f);
    curve.preWrap = c.pre;
    curve.postWrap = c.post;
    EXPECT_NEAR(curve.evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
  }
}

TEST(AnimCurve, KeyEditing) {
  ng::AnimCurve curve;
  EXPECT_EQ(curve.evaluate(3.0f), 0.0f);
  curve.addKey({2.0f, 4.0f});
  EXPECT_EQ(curve.evaluate(-1.0f), 4.0f);
  curve.addKey({0.0f, 0.0f});
  EXPECT_EQ(curve.addKey({1.0f, 1.0f}), 1);
  // A key at an existing time replaces it rather than adding a zero-length segment.
  EXPECT_EQ(curve.addKey({1.0f, 3.0f}), 1);
  ASSERT_EQ(curve.keyCount(), 3);
  EXPECT_EQ(curve.keys()[1].value, 3.0f);
  curve.smoothTangents(1);
  EXPECT_FLOAT_EQ(curve.keys()[1].outTangent, 2.0f);
  EXPECT_FLOAT_EQ(curve.evaluate(1.0f), 3.0f);
}

}  // namespace
