// Level1 with its three opponents, loaded the way a player reaches it: from another scene, so the
// gameplay scene with the HUD arrives a frame after the level's own objects.
#include <gtest/gtest.h>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "rider/BikeController.h"
#include "rider/Bullet.h"
#include "rider/ProjectileMoveScript.h"
#include "platform/input/input.h"
#include "replay/GhostRecord.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayManager.h"
#include "replay/TrackTarget.h"
#include "support/race_fixture.h"

namespace {

TEST(Level1Opponents, LoadedFromAnotherSceneTheThreeOpponentsWaitThenRaceAndTheStandingsRun) {
  ngtest::TempDir data;
  ngtest::resetRaceStatics();
  RecordingManager::opponentNum = 0;
  {
    ng::EngineOptions o;
    o.headless = true;
    o.fixedFrame = true;
    o.dataDir = data.path();
    ng::Engine engine(o);
    ASSERT_TRUE(engine.loadSceneNow("CoreTest"));
    engine.stepFrames(2);
    ASSERT_TRUE(engine.loadScene("Level1"));
    engine.stepFrames(60);
    RecordingManager* rm = RecordingManager::instance.get();
    ReplayManager* rpm = ReplayManager::instance.get();
    ASSERT_TRUE(rm && rpm && TrackTarget::instance);
    ASSERT_EQ(rpm->opponentVehicles.size(), 3u);
    EXPECT_EQ(rm->countOpponent, 3);
    EXPECT_EQ(TrackTarget::names.size(), 3u) << "the three drawn names before the race";
    std::vector<float> startX;
    for (int k = 1; k <= 3; ++k) {
      OpponentVehicle* v = rpm->opponentVehicles[static_cast<size_t>(k - 1)].get();
      ASSERT_TRUE(v);
      EXPECT_EQ(v->characterNum, k);
      EXPECT_TRUE(v->target) << k;
      EXPECT_EQ(v->gunTransform.size(), 1u) << "one gun mounted";
      startX.push_back(v->transform().position().x);
    }
    engine.stepFrames(60);
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(rpm->opponentVehicles[static_cast<size_t>(k - 1)]->transform().position().x, startX[static_cast<size_t>(k - 1)], 1e-3)
          << "frozen on the help screen";
    EXPECT_TRUE(TrackTarget::instance->leaderboardScheduled);

    ng::Input::injectPointer(1160, 600, true);
    engine.stepFrames(240);
    EXPECT_TRUE(rm->playerRecordingLive());
    EXPECT_EQ(TrackTarget::names.size(), 4u);
    for (int k = 1; k <= 3; ++k)
      EXPECT_GT(rpm->opponentVehicles[static_cast<size_t>(k - 1)]->transform().position().x, startX[static_cast<size_t>(k - 1)] + 20) << k;
    EXPECT_EQ(TrackTarget::crowns.size(), 4u);
    EXPECT_TRUE(TrackTarget::crowns[3]) << "the bike took its slot a second after it started";
    ASSERT_TRUE(FollowTargetCrown::instance);
    EXPECT_TRUE(FollowTargetCrown::instance->target);
  }
  ngtest::resetRaceStatics();
  RecordingManager::opponentNum = 0;
}

// The bike's own bullets fly without a body (one would disturb the ride) and still shoot an opponent
// down: the fifth of 20 destroys it and stops its ghost once, the rest fly on.
TEST(Level1Opponents, PlayerBulletsShootAnOpponentDown) {
  ngtest::TempDir data;
  ngtest::resetRaceStatics();
  RecordingManager::opponentNum = 0;
  {
    ng::EngineOptions o;
    o.headless = true;
    o.fixedFrame = true;
    o.dataDir = data.path();
    ng::Engine engine(o);
    ASSERT_TRUE(engine.loadSceneNow("Level1"));
    engine.stepFrames(120);
    ng::Input::injectPointer(1160, 600, true);
    // The opponents have just left the start, in the camera's view beside the waiting bike.
    engine.stepFrames(30);
    BikeController* bike = BikeController::instance.get();
    GamePlayUIManager* hud = GamePlayUIManager::instance.get();
    ReplayManager* rpm = ReplayManager::instance.get();
    ASSERT_TRUE(bike && hud && rpm && bike->_bullet);
    ASSERT_TRUE(bike->isInPlayScene);
    ASSERT_EQ(bike->gunTrigger.size(), 1u);
    ASSERT_EQ(bike->gunBarrel.size(), 1u);

    // A volley from the bike's gun: marked as the player's, twice as fast while accelerating.
    const size_t before = ng::findObjectsOfType<ProjectileMoveScript>().size();
    hud->accelerateButtonDown = true;
    hud->ShootTheBullets();
    auto movers = ng::findObjectsOfType<ProjectileMoveScript>();
    ASSERT_EQ(movers.size(), before + 1);
    ProjectileMoveScript* shot = movers.back();
    EXPECT_FLOAT_EQ(shot->speed, 240);
    ASSERT_TRUE(shot->object().getComponent<Bullet>());
    EXPECT_TRUE(shot->object().getComponent<Bullet>()->shootedFromPlayer);
    EXPECT_TRUE(bike->isBarrelRotating);

    // The opponents ride close together here: the other two are set aside, out of the bullets' way.
    OpponentVehicle* v = rpm->opponentVehicles[0].get();
    ASSERT_TRUE(v && v->object().activeSelf());
    rpm->opponentVehicles[1]->object().setActive(false);
    rpm->opponentVehicles[2]->object().setActive(false);
    ng::LogCapture log;
    for (int i = 1; i <= 20; ++i) {
      const ng::Vec3 at = v->transform().position() + ng::Vec3{-1.5f, 0.9f, 0};
      ng::SceneObject* b = ng::instantiate(bike->_bullet, at, ng::Quat::lookRotation({1, 0, 0}));
      ASSERT_TRUE(b);
      b->getComponent<Bullet>()->shootedFromPlayer = true;
      engine.stepFrames(4);
      if (i == 4) {
        EXPECT_EQ(v->opponentHealth, 20);
        EXPECT_TRUE(v->object().activeSelf());
      }
      if (i == 5) {
        EXPECT_TRUE(v->isFullyDamaged);
        EXPECT_FALSE(v->object().activeSelf());
      }
    }
    EXPECT_EQ(log.count("died at"), 1);
  }
  ngtest::resetRaceStatics();
  RecordingManager::opponentNum = 0;
}

}  // namespace
