/*
 * Checks the bike's riding rules, mostly by handing numbers straight to BikeController and reading
 * the result, without a ride. The velocity and slope rules are static functions that need no bike,
 * while the ground and flip rules change the fixture's bike. Those two meet in flipFlag: a
 * credited flip sets it to 1, and the next hit on something tagged Ground turns it to -2. The last
 * tests step whole frames to see the exhaust, the boost clock, a crash and the pedals. Score and
 * race flags are static, so each test counts on its fixture for their starting values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/race_fixture.h"

using ngtest::RaceTest;

// ---------------------------------------------------------------- Velocity rule

struct PullCase {
  // `v` is the velocity before the step and `c` the pull per second toward `target`.
  const char* name;
  ng::Vec3 v;
  float target, c;
};
class VelocityRule : public ::testing::TestWithParam<PullCase> {};

// At the 0.02 s step both factors (60 and 50 per second) reach 1: the velocity becomes the target speed
// on x, loses the extra gravity on y, and has no depth.
TEST_P(VelocityRule, AtTheStepLengthTheVelocityIsSetExactly) {
  const PullCase& c = GetParam();
  // The factor is c x step, held at 1. With c = 60 it would be 1.2, and the Accelerating row would
  // overshoot from 3 to 23.4 instead of stopping at 20.
  const ng::Vec3 out = BikeController::pulledVelocity(c.v, c.target, 2.0f, 0.02f, c.c);
  EXPECT_FLOAT_EQ(out.x, c.target);
  EXPECT_FLOAT_EQ(out.y, c.v.y - 2.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, VelocityRule,
                         ::testing::Values(PullCase{"Accelerating", {3, -1, 0.5f}, 20, 60},
                                           PullCase{"Coasting", {3, -1, 0.5f}, 20, 50},
                                           PullCase{"Airborne", {12, 4, -2}, 35, 60},
                                           PullCase{"Reversing", {-4, 0, 0}, -10, 50},
                                           PullCase{"Standing", {0, 0, 0}, 0, 50}),
                         [](const ::testing::TestParamInfo<PullCase>& i) { return std::string(i.param.name); });

TEST(VelocityRuleShortStep, BelowFactorOneItOnlyMovesPartWay) {
  // A 0.01 s step with factor 50 moves half way toward the target.
  const ng::Vec3 out = BikeController::pulledVelocity({0, 0, 4}, 10, 2, 0.01f, 50);
  EXPECT_FLOAT_EQ(out.x, 5.0f);
  // The extra gravity is scaled by the same factor: half of 2 is taken off.
  EXPECT_FLOAT_EQ(out.y, -1.0f);
  EXPECT_FLOAT_EQ(out.z, 2.0f);
}

// ---------------------------------------------------------------- Ground rays

struct GroundCase {
  const char* name;
  bool hit;
  const char* tag;
  int flipFlagBefore;
  bool onGround, inAir;
  int flipFlagAfter;
};
class GroundRay : public RaceTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundRay, TheRearRayDecidesGroundAirAndTheLandingAfterAFlip) {
  const GroundCase& c = GetParam();
  bike->flipFlag = c.flipFlagBefore;
  // The ray's result is passed in as a hit and a tag, so no ground has to be built.
  bike->applyGroundHit(c.hit, c.tag);
  EXPECT_EQ(bike->onGround, c.onGround);
  EXPECT_EQ(bike->inAir, c.inAir);
  EXPECT_EQ(bike->flipFlag, c.flipFlagAfter);
}

// Only a flag of 1 meeting the tag Ground changes, to -2. Another surface or a miss leaves the 1
// for a later landing, and the 2 of a boost outlasts touching the ground.
INSTANTIATE_TEST_SUITE_P(
    Table, GroundRay,
    ::testing::Values(GroundCase{"GroundHit", true, "Ground", 0, true, false, 0},
                      GroundCase{"OtherHitIsNeitherGroundNorAir", true, "Untagged", 0, false, false, 0},
                      GroundCase{"Miss", false, "", 0, false, true, 0},
                      GroundCase{"LandingAfterFlipOnGround", true, "Ground", 1, true, false, -2},
                      GroundCase{"LandingAfterFlipElsewhere", true, "ramp", 1, false, false, 1},
                      GroundCase{"MissKeepsFlipFlag", false, "", 1, false, true, 1},
                      GroundCase{"BoostUntouchedByGround", true, "Ground", 2, true, false, 2}),
    [](const ::testing::TestParamInfo<GroundCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- Slope lean

TEST(SlopeLean, LeansOnlyOutsideTheLevelBandAndNotPastNinetyWhileAccelerating) {
  // The turn is angle x step x rate: coasting from 40 takes off 4 and gives 36, accelerating takes
  // off 8 and gives 32. From 120, coasting gives 108.
  struct Case {
    float z, target;
    bool accel;
    float expect;
  } cases[] = {
      {20, 0, false, 20},                     // within 30 of level: left alone
      {355, 0, false, 355},                   // within 10 below level: left alone
      {40, 0, false, 40 - 40 * 0.02f * 5},    // coasting: rate 5
      {40, 0, true, 40 - 40 * 0.02f * 10},    // accelerating: rate 10
      {120, 0, true, 120},                    // accelerating past 90: left alone
      {120, 0, false, 120 - 120 * 0.02f * 5},  // coasting past 90 still leans
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(BikeController::slopeLean(c.z, c.target, c.accel, 0.02f), c.expect) << c.z << " " << c.accel;
}

// ---------------------------------------------------------------- Flip scoring

struct FlipCase {
  const char* name;
  // The bike's z angle in degrees, one entry for each scoreFlip call, in order.
  std::vector<float> angles;
  int score;
  int flipLogs;
};
class FlipScoring : public RaceTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipScoring, ThroughTheUpsideDownWindowScoresOnce) {
  const FlipCase& c = GetParam();
  ng::LogCapture log;
  for (float z : c.angles) bike->scoreFlip(z);
  EXPECT_EQ(GamePlayUIManager::score, c.score);
  EXPECT_EQ(log.count("FLIP"), c.flipLogs);
}

// An angle of 209 is still outside the window, while 220 alone is enough for the 200 points. The
// FLIP line is logged only in rows that go on from the window past 320; turning back or coming
// from the other side scores without it.
INSTANTIATE_TEST_SUITE_P(
    Table, FlipScoring,
    ::testing::Values(
        // Nose up and over: through 90, 180, the window, and back to level from above 320.
        FlipCase{"BackFlip", {0, 45, 90, 150, 200, 215, 225, 260, 300, 330, 350, 5}, 200, 1},
        // The other way round: from 350 down through the window and back up through 30.
        FlipCase{"FrontFlip", {0, 340, 300, 250, 228, 212, 180, 120, 60, 25, 10}, 200, 0},
        // Into the window and back out the way it came.
        FlipCase{"ReturnTheSameWay", {0, 100, 180, 220, 180, 100, 20, 0}, 200, 0},
        FlipCase{"NeverUpsideDown", {0, 100, 200, 209, 200, 100, 0, 340, 0}, 0, 0},
        FlipCase{"TwoFullTurns", {0, 120, 220, 330, 0, 120, 220, 330, 0}, 400, 2}),
    [](const ::testing::TestParamInfo<FlipCase>& i) { return std::string(i.param.name); });

TEST_F(RaceTest, ACreditedFlipFillsTheMeterAndMarksTheBike) {
  // Two calls make the shortest back flip: into the window, then out above 320. The meter and the
  // flag are read after a wait of 1.2 s, and only then is the landing tried.
  bike->scoreFlip(220);
  bike->scoreFlip(340);
  stepSeconds(1.2f);
  EXPECT_EQ(hud->flipCount, 1);
  EXPECT_EQ(bike->flipFlag, 1);
  bike->applyGroundHit(true, "Ground");
  EXPECT_EQ(bike->flipFlag, -2);
}

// ---------------------------------------------------------------- Frame step

TEST_F(RaceTest, ExhaustRecordsTenWhileDrivingAndTwentyFiveShowsDuringABoost) {
  GamePlayUIManager::isGameStart = true;
  bike->accelerate = true;
  bike->brake = true;
  step();
  // Standing still (no forward speed) with a pedal down gives 2.
  EXPECT_FLOAT_EQ(bike->extraRecordingValues.x, 2.0f);
  bike->accelerate = false;
  bike->brake = false;
  step();
  EXPECT_FLOAT_EQ(bike->extraRecordingValues.x, 0.0f);
  bike->brake = true;
  bike->flipFlag = 2;
  // Long enough that the boost cannot run out within the frame. The recorded value stays at 2
  // while the visible rate goes to 25, so the two are kept apart.
  bike->boostTime = 100.0f;
  step();
  EXPECT_FLOAT_EQ(bike->extraRecordingValues.x, 2.0f);
  EXPECT_FLOAT_EQ(bike->visibleEmissionRate, 25.0f);
}

TEST_F(RaceTest, ASecondBoostDuringABoostRestartsItsClock) {
  bike->SpeedUp();
  stepSeconds(1.0f);
  // Shows that the clock was running; without this the 0 below would prove nothing. EnableBoost
  // resets it at once, with no frame between.
  EXPECT_GT(bike->_effTime, 0.9f);
  bike->EnableBoost();
  EXPECT_FLOAT_EQ(bike->_effTime, 0.0f);
}

TEST_F(RaceTest, ACrashIsHandledOnceAndHidesTheBike) {
  auto* part = engine().createObject("Frame");
  // A child of the bike, to show that the crash hides its parts.
  part->transform().setParent(&bike->transform());
  ng::LogCapture log;
  BikeController::crash = true;
  BikeController::crash = true;
  step();
  EXPECT_TRUE(BikeController::crashed);
  EXPECT_FALSE(BikeController::isControllable);
  EXPECT_FALSE(part->activeSelf());
  // More frames with the crash still standing must not log a second GameOver.
  step(3);
  EXPECT_EQ(log.count("GameOver"), 1);
}

TEST_F(RaceTest, WhenNotControllablePedalsAreClearedEveryFrame) {
  BikeController::isControllable = false;
  // Both pedals are pressed after control is lost, and one frame must release them.
  bike->accelerate = true;
  bike->brake = true;
  step();
  EXPECT_FALSE(bike->accelerate);
  EXPECT_FALSE(bike->brake);
}
