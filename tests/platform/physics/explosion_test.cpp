/*
 * Checks explosionForce as a pure function on Bullet vectors, with no world or bodies. The table
 * covers strength against distance, and the single tests cover the upwards modifier, a zero radius
 * and a body exactly at the centre.
 */
#include "platform/physics/explosion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ng {
namespace {

struct FalloffCase {
  float distance;
  float expectedMagnitude;  // of a 100 N blast with radius 10
};

void PrintTo(const FalloffCase& c, std::ostream* os) { *os << "distance " << c.distance; }

class ExplosionFalloff : public ::testing::TestWithParam<FalloffCase> {};

TEST_P(ExplosionFalloff, FallsOffLinearlyAndStopsAtTheRadius) {
  const FalloffCase& c = GetParam();
  btVector3 centre(1, 2, 3);
  // The expected strength is 100 * (1 - distance / 10): 2.5 m gives 75 and 10 m gives 0.
  btVector3 f = explosionForce(100.0f, centre, 10.0f, 0.0f, centre + btVector3(c.distance, 0, 0));
  EXPECT_NEAR(f.length(), c.expectedMagnitude, 1e-3f);
  if (c.expectedMagnitude > 0) {
    // Straight away from the centre.
    EXPECT_GT(f.x(), 0);
    EXPECT_NEAR(f.y(), 0, 1e-5f);
    EXPECT_NEAR(f.z(), 0, 1e-5f);
  }
}

// Named by index, because a distance such as 2.5 holds a dot, which test names can't.
INSTANTIATE_TEST_SUITE_P(Explosion, ExplosionFalloff,
                         ::testing::Values(FalloffCase{0.001f, 99.99f}, FalloffCase{2.5f, 75.0f}, FalloffCase{5.0f, 50.0f},
                                           FalloffCase{9.0f, 10.0f}, FalloffCase{10.0f, 0.0f}, FalloffCase{10.5f, 0.0f},
                                           FalloffCase{1000.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<FalloffCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Explosion, UpwardsModifierLiftsTheDirectionButNotTheStrength) {
  btVector3 centre(0, 0, 0), body(4, 0, 0);
  btVector3 flat = explosionForce(100, centre, 10, 0, body);
  btVector3 lifted = explosionForce(100, centre, 10, 4, body);
  // The strength comes from the true distance of 4, so both are 60, not from the 5.7 to the
  // lowered centre.
  EXPECT_NEAR(flat.length(), lifted.length(), 1e-3f);
  EXPECT_NEAR(lifted.x(), lifted.y(), 1e-3f);  // from (0,-4,0) to (4,0,0): 45 degrees up
}

TEST(Explosion, NoRadiusMeansNoFalloff) {
  btVector3 f = explosionForce(30, btVector3(0, 0, 0), 0, 0, btVector3(0, 0, 500));
  EXPECT_NEAR(f.z(), 30, 1e-4f);
}

TEST(Explosion, BodyAtTheCentreIsPushedUp) {
  // There is no direction from the centre to itself, so up is used, at full strength.
  btVector3 f = explosionForce(20, btVector3(1, 1, 1), 5, 0, btVector3(1, 1, 1));
  EXPECT_NEAR(f.y(), 20, 1e-4f);
}

}  // namespace
}  // namespace ng
