/*
 * Loads the real Level1 scene and checks how the race stands while it waits for the player, then
 * what the first press changes. The fixture clears the race statics before the load and again
 * after the engine has gone. The bike, HUD and helpers are then reached through their static
 * `instance` handles, which is why a test asserts such a handle before using what it points to.
 */
#include <gtest/gtest.h>

#include "content/FollowTargetForParticle.h"
#include "content/TextureContainer.h"
#include "flow/GameManagerN.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "rider/BikeController.h"
#include "rider/BikePos.h"
#include "rider/SmoothFollow.h"
#include "services/AlertPopupManager.h"
#include "support/race_fixture.h"

using ngtest::EngineTest;

class Level1 : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
    ASSERT_TRUE(engine().loadSceneNow("Level1"));
    // The shared gameplay scenes arrive one frame after the level wakes.
    step(2);
  }
  void TearDown() override {
    // The engine goes down first, so whatever its objects write into the statics on their way out
    // is cleared as well.
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
  }
};

TEST_F(Level1, WakesIntoARaceAtTimeScale08WithTheBikeOnTheSpawnPoint) {
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 0.8f);
  EXPECT_EQ(ng::Time::targetFrameRate(), 60);
  ASSERT_TRUE(BikeController::instance);
  BikeController* bike = BikeController::instance.get();
  EXPECT_NEAR(bike->transform().position().x, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(bike->heightForFlip, TextureContainer::instance->_heightForFlips);
  ASSERT_TRUE(BikePos::instance);
  // Compares addresses, not positions: the tracker has to follow the bike's moving body, and
  // another transform at the same spot would not do.
  EXPECT_EQ(BikePos::instance->bike.get(), &bike->bodyTransform());
  EXPECT_TRUE(BikeController::isControllable);
}

TEST_F(Level1, TheHudAndItsHelpersLoadAdditivelyAndReadTheLevelNumber) {
  ASSERT_TRUE(GamePlayUIManager::instance);
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  EXPECT_EQ(GamePlayUIManager::selectedLevel, 1);
  EXPECT_EQ(hud->levelLabelText, "Level 1");
  EXPECT_EQ(hud->coinLabelText, "0/11");
  EXPECT_TRUE(hud->helpScreen->activeSelf());
  EXPECT_TRUE(hud->gameplayInterface->activeSelf());
  EXPECT_FALSE(hud->nitroFillUp->object().activeSelf());
  EXPECT_TRUE(AlertPopupManager::instance);
  ASSERT_TRUE(FollowTargetForParticle::instance);
  EXPECT_FALSE(FollowTargetForParticle::instance->particleEff->object().activeSelf());
  // The additive scenes must not take over as the active one.
  EXPECT_EQ(engine().activeScene().name, "Level1");
}

TEST_F(Level1, TheFirstAccelerateClosesTheHelpScreenAndRaisesTheRaceStart) {
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  ASSERT_TRUE(hud);
  int started = 0;
  auto id = GamePlayUIManager::OnHelpScreenDeactive.add([&] { ++started; });
  hud->Accelerate(true);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(hud->helpScreen->activeSelf());
  EXPECT_TRUE(hud->_helpText->activeSelf());
  step(30);
  // The ramp adds 1 per frame, so 30 frames give 30 even though this level runs at time scale 0.8.
  EXPECT_FLOAT_EQ(BikeController::instance->xVelocity, 30.0f);
  GamePlayUIManager::OnHelpScreenDeactive.remove(id);
}
