// The end of a race: the finish in each place, the crash, the two in one frame, the level's completion
// and the skip by rewarded video.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/skip.h"
#include "outcome_fixture.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/rewarded_video.h"
#include "replay/GhostLinks.h"
#include "replay/GhostRecord.h"

namespace {

using flowtest::OutcomeTest;

// Steps until the race is decided (won or lost by place); the scaled seconds it took.
float secondsUntilDecided(ngtest::EngineTest& t, std::function<void(int)> step) {
  const float start = ng::Time::time();
  // The cap of 600 frames, ten seconds at 60 a second, ends the loop when no place is ever
  // decided, as after a crash, whose status is Ended. The caller's time check then fails instead
  // of the test hanging.
  for (int i = 0; i < 600; ++i) {
    if (GamePlayUIManager::WIN_STATUS == Won || GamePlayUIManager::WIN_STATUS == Lost) break;
    step(1);
  }
  (void)t;
  return ng::Time::time() - start;
}

TEST_F(OutcomeTest, EachPlaceDecidesAtItsTimeWithItsKeysScoreAndCount) {
  struct Case {
    int place;
    float seconds;  // from the finish to the outcome, at the sequence's time scale of 1
    int status;
    int count;      // consecutive losses after one earlier loss
    int isLevelComplete, isLevelFailed;
    int finalScore, bestScore;
  };
  // The seconds are the two half-second waits plus 3 - place: 1 + 2 = 3 for first, 1 + 1 = 2 for
  // second and 1 for third. Fourth would give a negative wait and also takes 1.
  for (Case c : {Case{1, 3.0f, Won, 0, 1, 0, 200, 200}, Case{2, 2.0f, Lost, 2, 0, 1, 150, 180},
                 Case{3, 1.0f, Lost, 2, 0, 1, 100, 180}, Case{4, 1.0f, Lost, 2, 0, 1, 50, 180}}) {
    SCOPED_TRACE("place " + std::to_string(c.place));
    restartClean();
    // Only the 200 points of first place beat the saved 180; the 150, 100 and 50 of the others
    // leave the best score alone. It is written before begin because the keepers read it on their
    // first frame.
    ng::Prefs::setInt("bestScore", 180);
    // Starting from 1 tells the two outcomes apart: a win clears the count to 0 and a loss raises
    // it to 2.
    GamePlayUIManager::plrConsqDeadCount = 1;
    begin();
    hud->ShowGameWin(c.place);
    const float took = secondsUntilDecided(*this, [this](int n) { step(n); });
    // Two frames of hand-over, the two half-second waits and 3 - place more (none for third and fourth).
    EXPECT_NEAR(took, c.seconds + 2.0f / 60.0f, 0.05f);
    EXPECT_EQ(GamePlayUIManager::WIN_STATUS, c.status);
    EXPECT_EQ(GamePlayUIManager::plrConsqDeadCount, c.count);
    EXPECT_EQ(hud->winEffect->activeSelf(), c.place == 1) << "the win effect shows for first place only";
    // The status is set before the keys and scores are saved, so the bookkeeping gets another
    // second before it is read.
    stepSeconds(1.0f);
    EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), c.isLevelComplete);
    EXPECT_EQ(ng::Prefs::getInt("isLevelFailed", -1), c.isLevelFailed);
    EXPECT_EQ(score->finalScore, c.finalScore);
    EXPECT_EQ(ng::Prefs::getInt("bestScore", -1), c.bestScore);
    if (c.place == 1) {
      EXPECT_EQ(ng::Prefs::getInt("runningScore", -1), 200);
      EXPECT_EQ(ng::Prefs::getInt("currentLevelNumber", -1), 2);
      EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex", -1), 2);
      EXPECT_EQ(ng::Prefs::getInt("levelCompleteBonus", -1), 200);
      EXPECT_TRUE(LevelManager::isLevelComplete);
    } else {
      // A loss saves a running score of 0 and keeps the points of the place as the failure bonus.
      // The level and slot keys stay absent, which shows only because restartClean emptied the
      // store.
      EXPECT_EQ(ng::Prefs::getInt("runningScore", -1), 0);
      EXPECT_EQ(ng::Prefs::getInt("levelFailedBonus", -1), c.finalScore);
      EXPECT_FALSE(ng::Prefs::hasKey("currentLevelNumber"));
      EXPECT_FALSE(ng::Prefs::hasKey("targetLevelIndex"));
      EXPECT_TRUE(game->gameOverFlag);
    }
    stepSeconds(0.2f);
    const std::vector<std::string> ids = analyticsIds();
    // The event names the level just raced: it says 1 although the saved level number is already 2
    // after a win.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), c.place == 1 ? "Complete_Level_1" : "Fail_Level_1"), 1);
  }
}

TEST_F(OutcomeTest, ACrashAndAFinishInOneFrameEndInTheCrashWhicheverCameFirst) {
  for (bool crashFirst : {true, false}) {
    SCOPED_TRACE(crashFirst ? "crash, then finish" : "finish, then crash");
    restartClean();
    begin();
    // No frame is stepped between the two calls, so both sequences begin in the same frame.
    // ShowGameLost is a routine and has to be started on the HUD, while ShowGameWin is called
    // directly.
    if (crashFirst) {
      hud->startRoutine(hud->ShowGameLost());
      hud->ShowGameWin(1);
    } else {
      hud->ShowGameWin(1);
      hud->startRoutine(hud->ShowGameLost());
    }
    // Longer than the three seconds first place needs, so a win that survived the crash would have
    // shown by now.
    stepSeconds(4.0f);
    EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Ended) << "a crash stays at 1";
    EXPECT_EQ(GamePlayUIManager::plrConsqDeadCount, 1);
    EXPECT_TRUE(hud->gameLooseMenu->activeSelf());
    EXPECT_TRUE(hud->playerCrashedText->activeSelf());
    EXPECT_FALSE(hud->winEffect->activeSelf());
    EXPECT_TRUE(UIManager::isPausedGame);
    EXPECT_FALSE(GamePlayUIManager::isGameStart);
    // A crash ends the race without the level bookkeeping, so neither the keys of a win nor those
    // of a loss by place are written.
    for (const char* key : {"isLevelComplete", "isLevelFailed", "runningScore", "currentLevelNumber"})
      EXPECT_FALSE(ng::Prefs::hasKey(key)) << key;
  }
}

TEST_F(OutcomeTest, CompletingTheLastSlotSavesSlotOne) {
  begin();
  GlobalValues::targetLevelIndex = 42;
  GlobalValues::currentLevelNumber = 7;
  level->levelComplete();
  // The second call must change nothing. If it counted, the level number would be 9 and the slot
  // 44, not 8 and 43.
  level->levelComplete();
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex", -1), 1);
  EXPECT_EQ(GlobalValues::targetLevelIndex, 43) << "until the map reads the saved slot again";
  EXPECT_EQ(ng::Prefs::getInt("currentLevelNumber", -1), 8) << "once per scene";
}

// ---------------------------------------------------------------- Skip by rewarded video

class SkipTest : public OutcomeTest {
 protected:
  void beginWithAds(ng::AdFill fill) {
    // The fill is chosen before the advertising controller exists, so the controller meets it from
    // its first frame. The three steps then give a video time to load.
    ng::RewardedVideo::current()->setFill(fill);
    begin();
    ads = engine().createObject("AdvoraHandler")->addComponent<AdvoraHandler>();
    step(3);
  }
  // A skip button as the lose menu authors it: active, under a shown menu.
  template <typename T>
  T* button(const char* name) {
    // The button settles whether it shows while it is being added, so the loss count has to be set
    // before this call and the result can be read without a step.
    return engine().createObject(name)->addComponent<T>();
  }
  // The length decides the outcome: past kCountdownSeconds the video counts as watched, below it
  // the close brings no reward. The steps after the close let the buttons react to it.
  void watchAndClose(float seconds) {
    QmBridge::LaunchRewardVideoAd();
    step();
    stepSeconds(seconds);
    ng::RewardedVideo::current()->close();
    step(2);
  }
  AdvoraHandler* ads = nullptr;
};

TEST_F(SkipTest, TheSkipButtonsShowFromTheSecondLossInARow) {
  beginWithAds(ng::AdFill::Fill);
  struct Case {
    int losses;
    bool shown;
  };
  for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.losses);
    GamePlayUIManager::plrConsqDeadCount = c.losses;
    skip* s = button<skip>("Skip");
    EXPECT_EQ(s->object().activeSelf(), c.shown);
    // Each button is removed before the next case, and the step lets the destruction take effect,
    // so no earlier button is left to react.
    ng::destroy(&s->object());
    step();
  }
}

TEST_F(SkipTest, WithoutAnAdvertisingControllerTheButtonStaysAsAuthored) {
  begin();
  // With a controller present a count of 0 would hide the button, so staying visible shows that
  // the loss count is not applied here.
  GamePlayUIManager::plrConsqDeadCount = 0;
  skip* s = button<skip>("Skip");
  EXPECT_TRUE(s->object().activeSelf());
}

TEST_F(SkipTest, AVideoWatchedToTheEndCompletesTheLevelOnceForEveryButtonAndLeavesNone) {
  beginWithAds(ng::AdFill::Fill);
  GamePlayUIManager::plrConsqDeadCount = 2;
  skip* a = button<skip>("Skip");
  skipLiveButton* b = button<skipLiveButton>("SkipLive");
  ASSERT_TRUE(ads->videoLoaded());
  ng::LogCapture log;
  // Only the first button asks for the video, yet both hear it close.
  a->SkipLevelReq();
  EXPECT_TRUE(GamePlayUIManager::isMainMenuBtnPressed);
  step();
  // The extra 0.2 seconds carry the video past its countdown. The status has to be completeWatched
  // before the close, because the close is what makes the buttons act on it.
  stepSeconds(ng::RewardedVideo::kCountdownSeconds + 0.2f);
  EXPECT_EQ(QmBridge::rewardVideoStatus, QmBridge::RewardVideoStatus::completeWatched);
  ng::RewardedVideo::current()->close();
  step(2);
  EXPECT_EQ(log.count("OnSkipLevel"), 2) << "every close reaches both buttons";
  // Were the level completed once per button, this would be 3.
  EXPECT_EQ(GlobalValues::currentLevelNumber, 2) << "the level completes once";
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), 1);
  EXPECT_EQ(ng::Prefs::getInt("isLevelFailed", -1), 0);
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Won);
  EXPECT_EQ(GamePlayUIManager::plrConsqDeadCount, 0);
  EXPECT_EQ(QmBridge::rewardVideoStatus, QmBridge::RewardVideoStatus::none);
  EXPECT_FALSE(a->object().activeSelf());
  EXPECT_FALSE(b->object().activeSelf());
  const std::vector<std::string> ids = analyticsIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Complete_Level_1"), 1);
}

TEST_F(SkipTest, AVideoClosedEarlyOnlyResetsTheStatus) {
  beginWithAds(ng::AdFill::Fill);
  GamePlayUIManager::plrConsqDeadCount = 2;
  button<skip>("Skip");
  watchAndClose(1.0f);
  // The status returns to none even without a reward, so nothing is carried over to the next
  // video.
  EXPECT_EQ(QmBridge::rewardVideoStatus, QmBridge::RewardVideoStatus::none);
  EXPECT_FALSE(ng::Prefs::hasKey("isLevelComplete"));
  EXPECT_EQ(GlobalValues::currentLevelNumber, 1);
}

TEST_F(SkipTest, WithNoVideoLoadedTheRequestShowsTheAlert) {
  // Both fills end with no video loaded, and the player gets the same message either way.
  for (ng::AdFill fill : {ng::AdFill::Fail, ng::AdFill::Never}) {
    SCOPED_TRACE(ng::RewardedVideo::fillName(fill));
    restartClean();
    beginWithAds(fill);
    GamePlayUIManager::plrConsqDeadCount = 2;
    skip* s = button<skip>("Skip");
    s->SkipLevelReq();
    EXPECT_TRUE(alert->alert->object().activeSelf());
    EXPECT_EQ(alert->alertMessage, "Video not Available\nCheck Your Internet Connection");
    EXPECT_FALSE(ng::RewardedVideo::current()->showing());
  }
}

TEST_F(SkipTest, ARewardedCloseWithNoLiveLevelSkipsNothing) {
  beginWithAds(ng::AdFill::Fill);
  GamePlayUIManager::plrConsqDeadCount = 2;
  skip* s = button<skip>("Skip");
  // The step completes the destruction, so the close below finds no level manager. The watched
  // video is still used up, since the status goes back to none, but nothing is completed and the
  // button stays.
  ng::destroy(&level->object());
  step();
  watchAndClose(ng::RewardedVideo::kCountdownSeconds + 0.2f);
  EXPECT_EQ(QmBridge::rewardVideoStatus, QmBridge::RewardVideoStatus::none);
  EXPECT_FALSE(ng::Prefs::hasKey("isLevelComplete"));
  EXPECT_NE(GamePlayUIManager::WIN_STATUS, Won);
  EXPECT_TRUE(s->object().activeSelf());
}

TEST_F(SkipTest, TheDoubleMoneyButtonsLaunchTheVideoAndPayNothingElse) {
  beginWithAds(ng::AdFill::Fill);
  score->finalScore = 100;
  ui->collectDoubleAndContinue();
  EXPECT_TRUE(ui->isContinue);
  // The video is on screen as soon as the button is pressed, before any frame is stepped.
  EXPECT_TRUE(ng::RewardedVideo::current()->showing());
  step();
  stepSeconds(ng::RewardedVideo::kCountdownSeconds + 0.2f);
  ng::RewardedVideo::current()->close();
  step(2);
  // Even after a full watch the money stays at 0 and the score at 100, so neither is doubled by
  // the video.
  EXPECT_EQ(ng::Prefs::getInt("money", 0), 0);
  EXPECT_EQ(score->finalScore, 100);
}

}  // namespace

// ---------------------------------------------------------------- Finish time

namespace {
// The race ghost control as the ghost engine sees it, standing in for the part that comes later.
class RecordingStandIn : public ng::Component, public RecordingManagerLink {
 public:
  // False gives a normal race. True marks a run that records an opponent, in which the finish goes
  // no further than its first step.
  bool opponentRecording = false;
  std::string playerFileName() const override { return "playerFile"; }
  std::string opponentFileName(int k) const override { return "Level_1_" + std::to_string(k); }
  bool recordsOpponent() const override { return opponentRecording; }
  void PlrReplayFinished() override {}
};
}  // namespace

TEST_F(OutcomeTest, TheFinishTimeIsTakenForEveryPlaceFromThePlayersRecording) {
  for (int place : {1, 3}) {
    SCOPED_TRACE(place);
    restartClean();
    begin();
    RecordingStandIn* rec = engine().createObject("Recording")->addComponent<RecordingStandIn>();
    ghostlinks::recordingManager = rec;
    auto other = std::make_shared<GhostRecordContainer>();
    other->name = "Level_1_1";
    auto mine = std::make_shared<GhostRecordContainer>();
    // The name matches playerFileName, and that picks the record that gets the finish time. The
    // other record stands first in the list, so choosing by position would be caught.
    mine->name = "playerFile";
    // The finish time is counted from this moment and not from the start of the clock: two seconds
    // of stepping give about 2.0, with the tolerance of 0.05 covering the two frames after the
    // finish.
    mine->startedTime = ng::Time::time();
    GhostRecordHandler::trackedObjects = {other, mine};
    stepSeconds(2.0f);
    hud->ShowGameWin(place);
    step(2);
    EXPECT_NEAR(mine->finishedTime, 2.0f, 0.05f);
    EXPECT_EQ(other->finishedTime, 0.0f);
    // The tracked list and the link to the recording component outlive the engine, so they are
    // emptied by hand before the next place and the next test.
    GhostRecordHandler::trackedObjects.clear();
    ghostlinks::recordingManager.reset();
  }
}

TEST_F(OutcomeTest, AnOpponentRecordingRunStopsAfterTheFinishStep) {
  begin();
  RecordingStandIn* rec = engine().createObject("Recording")->addComponent<RecordingStandIn>();
  rec->opponentRecording = true;
  ghostlinks::recordingManager = rec;
  ng::LogCapture log;
  hud->ShowGameWin(1);
  // Four seconds would be enough for first place to be decided after three, so a status that is
  // still Ended, with no completion saved, shows that the sequence stopped.
  stepSeconds(4.0f);
  EXPECT_TRUE(log.contains("Try CheckOnGround"));
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Ended);
  EXPECT_FALSE(ng::Prefs::hasKey("isLevelComplete"));
  ghostlinks::recordingManager.reset();
}
