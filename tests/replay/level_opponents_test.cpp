// Level1 with its three opponents, loaded the way a player reaches it: from another scene, so the
// gameplay scene with the HUD arrives a frame after the level's own objects.
#include <gtest/gtest.h>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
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

}  // namespace
