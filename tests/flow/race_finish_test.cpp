// Level1 ridden to its end in-process: under a phone's identity the player signs in, and the won race's
// best score reaches the leaderboard.
#include <gtest/gtest.h>

#include "flow/GamePlayUIManager.h"
#include "outcome_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/platform.h"
#include "platform/input/input.h"
#include "platform/services/game_services.h"
#include "services/LocalGCManager.h"

namespace {

TEST(Level1Finish, UnderAPhoneIdentityTheWonRacesBestScoreReachesTheLeaderboard) {
  ngtest::TempDir data;
  // The phone identity is declared outside the inner block, so it is in force before the engine is
  // built and is only undone after the engine has been destroyed.
  ng::Platform::ScopedKind phone(ng::Platform::Kind::Android);
  ngtest::resetRaceStatics();
  flowtest::resetLevelStatics();
  // The sign-in flag is a static that outlives an engine. It starts false so that the later check
  // can only pass through a sign-in made by this run.
  LocalGCManager::IsAuthenticated = false;
  LocalGCManager::instance.reset();
  {
    ng::EngineOptions o;
    o.dataDir = data.path();
    ng::Engine engine(o);
    ASSERT_TRUE(engine.loadSceneNow("Level1"));
    engine.stepFrames(30);
    EXPECT_TRUE(LocalGCManager::IsAuthenticated);
    ng::Input::injectPointer(1160, 600, true);
    // The 2400 frames are an upper bound. A ride that never wins leaves the loop and fails the
    // assertion below instead of hanging.
    for (int i = 0; i < 2400 && GamePlayUIManager::WIN_STATUS != Won; ++i) engine.stepFrames(1);
    ASSERT_EQ(GamePlayUIManager::WIN_STATUS, Won) << "the finish is reached with accelerate held";
    engine.stepFrames(60);
    EXPECT_EQ(ng::GameServices::current()->storedScore(LocalGCManager::LEADERBOARD_ID), 200);
  }
  LocalGCManager::IsAuthenticated = false;
  ngtest::resetRaceStatics();
  flowtest::resetLevelStatics();
}

}  // namespace
