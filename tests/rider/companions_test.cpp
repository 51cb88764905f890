/*
 * Checks small components that follow the race fixture's bike and HUD. The tests change the bike's
 * fields or call the HUD's Accelerate, which starts the race, then read the component's effect at
 * once or after enough time for its delay or movement.
 */
#include <gtest/gtest.h>

#include "rider/BikePos.h"
#include "rider/HelpHolder.h"
#include "rider/PickUpEffect.h"
#include "rider/VehicleProperties.h"
#include "support/race_fixture.h"

using ngtest::RaceTest;

TEST_F(RaceTest, TuningStartsOnStepOneAndRestoresItsOwnStepASecondAfterTheStart) {
  EXPECT_FLOAT_EQ(props->_accel, 1.0f);
  EXPECT_FLOAT_EQ(props->actualAccel, 5.0f);
  hud->Accelerate(true);
  // The own step comes back after one second; 1.1 s is just past it.
  stepSeconds(1.1f);
  EXPECT_FLOAT_EQ(props->_accel, 5.0f);
  // The HUD copied the step when it started and keeps ramping by 1.
  EXPECT_FLOAT_EQ(hud->accel, 1.0f);
}

TEST_F(RaceTest, BikePosFollowsTheBikeEveryPhysicsStep) {
  auto* marker = engine().createObject("BikePos")->addComponent<BikePos>();
  marker->adjustPos = {0, 1, 0};
  marker->bike = &bike->transform();
  // The marker should end at the bike's place plus adjustPos: (7, 2, 0) + (0, 1, 0) = (7, 3, 0).
  bike->transform().setPosition({7, 2, 0});
  step(3);
  EXPECT_NEAR(ng::distance(marker->transform().position(), ng::Vec3{7, 3, 0}), 0.0f, 1e-5f);
}

TEST_F(RaceTest, HelpHolderHidesItsHintsWhenTheRaceStarts) {
  auto* hint = engine().createObject("Hint");
  auto* holder = engine().createObject("Help")->addComponent<HelpHolder>();
  holder->helpObjects = {hint};
  step();
  EXPECT_TRUE(hint->activeSelf());
  // No step follows, so the hint must be hidden inside this call.
  hud->Accelerate(true);
  EXPECT_FALSE(hint->activeSelf());
  // A destroyed holder no longer listens.
  hint->setActive(true);
  ng::destroyImmediate(&holder->object());
  // If the dead holder were still subscribed, this would hide the hint again.
  GamePlayUIManager::OnHelpScreenDeactive.raise();
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(RaceTest, PickUpEffectLeansBackWhileAcceleratingAndReturns) {
  auto* rider = engine().createObject("Rider");
  rider->transform().setLocalPosition({1, 1, 0});
  rider->addComponent<PickUpEffect>();
  step();
  bike->accelerate = true;
  stepSeconds(0.7f);
  EXPECT_NEAR(rider->transform().localPosition().x, 0.85f, 1e-4f);
  EXPECT_NEAR(rider->transform().localPosition().y, 1.25f, 1e-4f);
  // 355 is a lean of -5 degrees, as the angle is read back between 0 and 360.
  EXPECT_NEAR(rider->transform().localEulerAngles().x, 355.0f, 1e-2f);
  bike->accelerate = false;
  stepSeconds(0.7f);
  EXPECT_NEAR(ng::distance(rider->transform().localPosition(), ng::Vec3{1, 1, 0}), 0.0f, 1e-4f);
}
