/*
 * Runs the developer switches that write unlocked levels and bikes straight into the saved
 * preferences, and checks the text form of a DataStore. The switches act in the first frame after
 * the component is added, so each test sets them before it steps.
 */
#include <gtest/gtest.h>

#include "flow/DataStore.h"
#include "flow/ExtraFeatures.h"
#include "platform/prefs/prefs.h"
#include "support/engine_fixture.h"

namespace {

using ExtraFeaturesTest = ngtest::EngineTest;

TEST_F(ExtraFeaturesTest, UnlockSwitchesOpenLevelsOneToFortyAndBikesOneToTen) {
  // The first keys past each range get values the unlock would not write, so a loop running one
  // too far shows up.
  ng::Prefs::setInt("level41", -1);
  ng::Prefs::setInt("BikeStatus_11", 0);
  auto* x = ng::SceneObject::create("Dev")->addComponent<ExtraFeatures>();
  x->unlockAllLevels = true;
  x->unlockVehicles = true;
  EXPECT_FALSE(ng::Prefs::hasKey("level1")) << "nothing happens before the first frame";
  step();
  for (int n = 1; n <= 40; ++n) EXPECT_EQ(ng::Prefs::getInt("level" + std::to_string(n)), 1) << n;
  EXPECT_EQ(ng::Prefs::getInt("level41"), -1);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(ng::Prefs::getInt("BikeStatus_" + std::to_string(n)), 1) << n;
  EXPECT_EQ(ng::Prefs::getInt("BikeStatus_11", -9), 0);
  EXPECT_EQ(x->MAX_LEVEL, 40);
  EXPECT_EQ(x->MAX_PLAYERS, 10);
}

TEST_F(ExtraFeaturesTest, SwitchesOffWriteNothing) {
  ng::SceneObject::create("Dev")->addComponent<ExtraFeatures>();
  step();
  EXPECT_FALSE(ng::Prefs::hasKey("level1"));
  EXPECT_FALSE(ng::Prefs::hasKey("BikeStatus_1"));
}

TEST(DataStoreTest, TextFormSpellsFlagsAsTrueAndFalse) {
  // The flags are capitalised, unlike the true and false a C++ stream prints with boolalpha.
  EXPECT_EQ(DataStore(12, true, false, 3).ToString(), "12:True:False:3");
}

}  // namespace
