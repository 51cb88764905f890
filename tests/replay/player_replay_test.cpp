// The player's replay after a Level1 ride to the finish: the run just ridden is saved as "playerFile"
// and replayed beside the three opponents, all four starting together, with the race camera on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "replay/GhostDataHandler.h"
#include "replay/GhostRecord.h"
#include "replay/GhostReplay.h"
#include "replay/RecordingManager.h"
#include "rider/BikeController.h"
#include "rider/SmoothFollow.h"
#include "support/race_fixture.h"

namespace {

class PlayerReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ngtest::resetRaceStatics();
    RecordingManager::opponentNum = 0;
    ng::EngineOptions o;
    o.headless = true;
    o.fixedFrame = true;
    o.dataDir = data.path();
    engine = std::make_unique<ng::Engine>(o);
  }
  void TearDown() override {
    engine.reset();
    ngtest::resetRaceStatics();
    RecordingManager::opponentNum = 0;
  }

  // Rides Level1 at full throttle to the finish, noting where the recorded objects stood at each
  // recorded time, then waits until the run is saved.
  void rideToTheFinish() {
    ASSERT_TRUE(engine->loadSceneNow("Level1"));
    // Accelerate from half a second in, as docs/shots/player-replay.input does: that ride reaches the
    // finish (the ride is chaotic; other start times may crash on the way).
    engine->stepFrames(30);
    ng::Input::injectPointer(1160, 600, true);
    rm = RecordingManager::instance.get();
    ASSERT_TRUE(rm);
    for (int i = 0; i < 1500 && GamePlayUIManager::WIN_STATUS == Racing; ++i) {
      engine->stepFrames(1);
      for (const auto& rec : GhostRecordHandler::trackedObjects) {
        if (!rec || rec->name != "playerFile") continue;
        runStart = rec->startedTime;
        for (size_t j = 0; j < rec->recordCollection.size(); ++j)
          if (Ghostable* g = rec->recordCollection[j]->trackedObject.get())
            ride[j][ng::Time::fixedTime() - runStart] = g->transform().position();
      }
    }
    ASSERT_NE(GamePlayUIManager::WIN_STATUS, Racing) << "the ride did not reach the finish";
    ng::Input::injectPointer(1160, 600, false);
    EXPECT_TRUE(rm->playerRunSavePending());
    for (int i = 0; i < 120 && rm->playerRunSavePending(); ++i) engine->stepFrames(1);
    ASSERT_FALSE(rm->playerRunSavePending()) << "the run was never saved";
  }

  std::shared_ptr<GhostReplayContainer> replayNamed(const std::string& name) {
    for (const auto& r : GhostReplayHandler::recordedObjects)
      if (r && r->name == name) return r;
    return nullptr;
  }

  // Where recorded object j stood t seconds into the run, and how far it went in one sample interval.
  std::pair<ng::Vec3, float> stoodAt(size_t j, float t) {
    const auto& track = ride[j];
    auto it = track.lower_bound(t);
    if (it == track.end()) --it;
    auto before = track.lower_bound(t - 0.13f);
    return {it->second, (it->second - before->second).length()};
  }

  ngtest::TempDir data;
  std::unique_ptr<ng::Engine> engine;
  RecordingManager* rm = nullptr;
  float runStart = 0;
  std::map<size_t, std::map<float, ng::Vec3>> ride;
};

TEST_F(PlayerReplay, AfterTheFinishTheRunReplaysBesideTheOpponentsWithTheCameraOnIt) {
  rideToTheFinish();
  EXPECT_TRUE(std::filesystem::exists(data.path() + "/Zu_Replays/ReplaysContainer/AllReplays/playerFile.ghost"));
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  ASSERT_TRUE(hud && hud->replayButtons);
  EXPECT_TRUE(hud->replayButtons->activeInHierarchy()) << "the replay buttons come with the completion";

  int finished = 0;
  rm->OnPlayerReplayFinished.add([&] { ++finished; });
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first showing" : "second showing");
    finished = 0;
    hud->ShowPlayerReply();
    const float asked = ng::Time::time();
    EXPECT_TRUE(rm->isPlayerReplaying);
    auto player = replayNamed("playerFile");
    ASSERT_TRUE(player);
    ASSERT_EQ(GhostReplayHandler::recordedObjects.size(), 4u) << "each showing holds the four replays once";

    // 1.0 s after the request the four run, from the same start.
    while (ng::Time::time() < asked + 1.0f + 0.05f) engine->stepFrames(1);
    std::vector<float> starts;
    for (const auto& r : GhostReplayHandler::recordedObjects) {
      EXPECT_TRUE(r->replay) << r->name;
      starts.push_back(r->replayCollection.front().started);
    }
    for (float s : starts) EXPECT_NEAR(s, starts.front(), 1e-4f);
    const float replayStart = starts.front();
    ASSERT_TRUE(SmoothFollow::instance);
    EXPECT_TRUE(SmoothFollow::instance->enabled()) << "the camera is on again for the replay";
    EXPECT_EQ(SmoothFollow::instance->target.get(), &player->replayCollection.back().ghostObject->transform());

    // Each ghost of the player's replay stands where its object stood that far into the run.
    for (float t : {2.0f, 6.0f, 10.0f}) {
      while (ng::Time::fixedTime() < replayStart + t) engine->stepFrames(1);
      const float into = ng::Time::fixedTime() - replayStart;
      for (size_t j = 0; j < player->replayCollection.size(); ++j) {
        ng::SceneObject* ghost = player->replayCollection[j].ghostObject.get();
        if (!ghost || !ride.count(j)) continue;
        auto [at, travel] = stoodAt(j, into);
        EXPECT_LE((ghost->transform().position() - at).length(), travel + 0.05f) << "object " << j << " at " << t;
      }
      // The camera follows it from behind and above, as in the race.
      ng::Transform* cam = &SmoothFollow::instance->transform();
      ng::Transform* followed = SmoothFollow::instance->target.get();
      ASSERT_TRUE(followed);
      EXPECT_LT((cam->position() - followed->position()).length(), 25.0f);
    }

    // At the end the ghost rests on its last pose and the end comes once.
    while (ng::Time::fixedTime() < replayStart + player->replayCollection.front().timeSteps().back() + 1.0f)
      engine->stepFrames(1);
    ng::Vec3 rest = player->replayCollection.back().ghostObject->transform().position();
    engine->stepFrames(30);
    EXPECT_EQ(player->replayCollection.back().ghostObject->transform().position(), rest);
    EXPECT_EQ(finished, 1);
  }

  // Cancel removes every ghost and stays in the replay.
  hud->CancelPlayerReply();
  engine->stepFrames(1);
  EXPECT_TRUE(GhostReplayHandler::recordedObjects.empty());
  EXPECT_TRUE(rm->isPlayerReplaying);
}

TEST_F(PlayerReplay, ADamagedRunIsLoggedAndTheOpponentsReplayAlone) {
  rideToTheFinish();
  const std::string file = data.path() + "/Zu_Replays/ReplaysContainer/AllReplays/playerFile.ghost";
  std::filesystem::resize_file(file, 7);
  ng::LogCapture log;
  ng::logging::setQuiet(true);
  GamePlayUIManager::instance->ShowPlayerReply();
  const float asked = ng::Time::time();
  while (ng::Time::time() < asked + 1.1f) engine->stepFrames(1);
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("the ghost playerFile could not be loaded"));
  EXPECT_EQ(GhostReplayHandler::recordedObjects.size(), 3u);
  for (const auto& r : GhostReplayHandler::recordedObjects) EXPECT_TRUE(r->replay) << r->name;
}

}  // namespace
