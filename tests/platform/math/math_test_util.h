#pragma once
// Comparisons with tolerances for the maths tests, printing both sides on failure.
#include <gtest/gtest.h>

#include "platform/math/math.h"

namespace ng::test {

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << toString(a) << " vs " << toString(b);
}

// Same rotation: q and -q count as equal.
inline ::testing::AssertionResult sameRotation(Quat a, Quat b, float eps = 1e-4f) {
  if (1.0f - std::fabs(dot(a.normalized(), b.normalized())) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << toString(a) << " vs " << toString(b);
}

inline ::testing::AssertionResult nearMat(const Mat4& a, const Mat4& b, float eps = 1e-4f) {
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(a.m[i] - b.m[i]) > eps)
      return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ng::test
