// The front-end services on their local stand-ins: the rewarded-video controller and its statuses, the
// reload timer, the game services' sign-in and score reports, the connectivity probe and the analytics
// file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow/ScoreManager.h"
#include "local_server.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "platform/services/analytics.h"
#include "platform/services/game_services.h"
#include "platform/services/http.h"
#include "platform/services/rewarded_video.h"
#include "services/AdvoraHandler.h"
#include "services/AlertPopupManager.h"
#include "services/LocalGCManager.h"
#include "services/QmBridge.h"
#include "support/engine_fixture.h"

namespace {

using Status = QmBridge::RewardVideoStatus;

// Rewarded-video, sign-in and score code keeps its state in statics, so the reset runs on both
// sides of the engine's life: before it starts and after it has gone down.
class Services : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    reset();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    reset();
  }
  // Tests that loop over cases also call this after startEngine(), because a new engine alone does
  // not clear the singletons and flags that the previous case left. It also puts the signed-out
  // default back to false.
  static void reset() {
    AdvoraHandler::instance.reset();
    AlertPopupManager::instance.reset();
    LocalGCManager::instance.reset();
    LocalGCManager::IsAuthenticated = false;
    Achievement::instance.reset();
    Achievement::IsAuthenticated = false;
    ScoreManager::instance.reset();
    QmBridge::rewardVideoStatus = Status::none;
    ng::GameServices::setSignedOutByDefault(false);
  }
  // The fill mode is set before the component is added, so that its first load request already
  // meets that mode. Two frames then let the controller wake and the answer arrive, and callers
  // can test videoLoaded() at once.
  AdvoraHandler* controller(ng::AdFill fill) {
    ng::RewardedVideo::current()->setFill(fill);
    AdvoraHandler* h = engine().createObject("Ads")->addComponent<AdvoraHandler>();
    step(2);
    return h;
  }
};

// ---------------------------------------------------------------- Rewarded video

TEST_F(Services, AWatchedVideoMovesThroughItsStatusesAndClosesOnce) {
  AdvoraHandler* ads = controller(ng::AdFill::Fill);
  ASSERT_TRUE(ads->videoLoaded());
  int closes = 0;
  std::vector<Status> seen;
  // The listener records the status at the moment of the event, which shows that giveReward is
  // already in place when listeners run, rather than set after them.
  AdvoraHandler::OnRewardVideoClosed.add([&] {
    ++closes;
    seen.push_back(QmBridge::rewardVideoStatus);
  });
  // Starting from a status other than none makes the later check meaningful: only the opening of
  // the video can have put it back to none.
  QmBridge::rewardVideoStatus = Status::dontGiveReward;
  QmBridge::LaunchRewardVideoAd();
  ASSERT_TRUE(ng::RewardedVideo::current()->overlay()) << "the video is on screen";
  step();
  EXPECT_EQ(QmBridge::rewardVideoStatus, Status::none) << "opened";
  // With a countdown of 5 s this stops at about 4.5 s, and the next 0.7 s carries it to about 5.2
  // s, so the two checks sit on either side of the end.
  stepSeconds(ng::RewardedVideo::kCountdownSeconds - 0.5f);
  EXPECT_EQ(QmBridge::rewardVideoStatus, Status::none) << "still counting down";
  stepSeconds(0.7f);
  EXPECT_EQ(QmBridge::rewardVideoStatus, Status::completeWatched);
  ng::RewardedVideo::current()->close();
  step(2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(seen, std::vector<Status>{Status::giveReward});
  EXPECT_FALSE(ng::RewardedVideo::current()->overlay());
  // The listener holds references to locals of this test, so it has to leave the static event
  // before they go out of scope. A listener that does nothing takes its place.
  AdvoraHandler::OnRewardVideoClosed.clear();
  AdvoraHandler::OnRewardVideoClosed.add([] {});
}

TEST_F(Services, TheCountdownRunsInRealTimeAndAnEarlyCloseGivesNoReward) {
  AdvoraHandler* ads = controller(ng::AdFill::Fill);
  ASSERT_TRUE(ads->videoLoaded());
  // Paused play does not hold the video's countdown back.
  ng::Time::setTimeScale(1e-5f);
  QmBridge::LaunchRewardVideoAd();
  // Two seconds of real time: 120 frames of the fixed-frame clock.
  step(120);
  // 120 frames at 60 per second take 2 s from the 5 s countdown and leave 3. On scaled time almost
  // nothing would have passed and the value would still be close to 5. The tolerance is three
  // frames.
  EXPECT_NEAR(ng::RewardedVideo::current()->secondsLeft(), 3.0f, 0.05f);
  ng::RewardedVideo::current()->close();
  step(2);
  EXPECT_EQ(QmBridge::rewardVideoStatus, Status::dontGiveReward);
  ng::Time::setTimeScale(1.0f);
}

TEST_F(Services, TheCloseButtonUnderThePointerClosesTheVideo) {
  controller(ng::AdFill::Fill);
  QmBridge::LaunchRewardVideoAd();
  step(2);
  // Press and release go in with a frame between them, so that the button sees the pointer go down
  // and then come up. The whole click takes a few frames, far less than the countdown, hence the
  // status without a reward.
  ng::Input::injectPointer(1200, 60, true);
  step();
  ng::Input::injectPointer(1200, 60, false);
  step(3);
  EXPECT_FALSE(ng::RewardedVideo::current()->showing());
  EXPECT_EQ(QmBridge::rewardVideoStatus, Status::dontGiveReward);
}

TEST_F(Services, FailingAndNeverFillingServicesOfferNoVideoAndRaiseNothing) {
  for (ng::AdFill fill : {ng::AdFill::Fail, ng::AdFill::Never}) {
    SCOPED_TRACE(ng::RewardedVideo::fillName(fill));
    // Each mode gets its own engine and cleared statics, otherwise the controller of the first
    // mode would still be the registered instance when the second one is added.
    startEngine();
    reset();
    // The capture has to be in place before the controller is made, because the failure is
    // reported during the frames stepped inside controller().
    ng::LogCapture log;
    AdvoraHandler* ads = controller(fill);
    int closes = 0;
    AdvoraHandler::OnRewardVideoClosed.add([&] { ++closes; });
    stepSeconds(1.0f);
    EXPECT_FALSE(ads->videoLoaded());
    // Only a failing service answers with an error. One that never fills stays silent, so the same
    // line must be absent there.
    EXPECT_EQ(log.contains("HandleRewardBasedVideoFailedToLoad event received with message: "),
              fill == ng::AdFill::Fail);
    QmBridge::LaunchRewardVideoAd();
    // Six seconds is longer than a full countdown, so a video that had opened by mistake would
    // have had time to run through and raise its close.
    stepSeconds(6.0f);
    EXPECT_FALSE(ng::RewardedVideo::current()->showing());
    EXPECT_EQ(closes, 0) << "no video, no close";
    AdvoraHandler::OnRewardVideoClosed.clear();
    AdvoraHandler::OnRewardVideoClosed.add([] {});
  }
}

// The timer's period is 5 s of scaled time. At 0.8, 6.0 s of real time gives 4.8 and only the
// first request, 6.5 s gives 5.2 and a second, and 12.7 s gives 10.16 and a third. At 1e-5, 20 s
// adds up to 0.0002 s.
TEST_F(Services, TheReloadTimerCountsScaledTime) {
  struct Case {
    float timeScale;
    float realSeconds;
    int requests;
  };
  // At 0.8 an attempt comes every 6.25 s of real time; paused, none after the first.
  for (Case c : {Case{0.8f, 6.0f, 1}, Case{0.8f, 6.5f, 2}, Case{0.8f, 12.7f, 3}, Case{1e-5f, 20.0f, 1}}) {
    SCOPED_TRACE(std::to_string(c.timeScale) + " for " + std::to_string(c.realSeconds));
    startEngine();
    reset();
    // Failing loads leave the controller without a video, so it has to keep asking and the request
    // count shows how often the timer fired.
    ng::RewardedVideo::current()->setFill(ng::AdFill::Fail);
    engine().createObject("Ads")->addComponent<AdvoraHandler>();
    ng::Time::setTimeScale(c.timeScale);
    step();
    // Real seconds on the fixed-frame clock: 60 frames each.
    step(static_cast<int>(c.realSeconds * 60.0f));
    EXPECT_EQ(ng::RewardedVideo::current()->loadRequests(), c.requests);
  }
}

TEST_F(Services, ASecondControllerLeavesAndEachCloseIsRaisedOnce) {
  AdvoraHandler* first = controller(ng::AdFill::Fill);
  ng::SceneObject* second = engine().createObject("Ads2");
  // A handle is kept because the object is destroyed during the next frames: the handle then tests
  // false, while the raw pointer would dangle.
  const ng::Handle<ng::SceneObject> copy = second->handle();
  second->addComponent<AdvoraHandler>();
  step(2);
  EXPECT_FALSE(copy) << "the copy destroys its own object";
  EXPECT_EQ(AdvoraHandler::instance.get(), first);
  // If the second controller had stayed subscribed to the video's events, one close would be
  // counted twice here.
  int closes = 0;
  AdvoraHandler::OnRewardVideoClosed.add([&] { ++closes; });
  QmBridge::LaunchRewardVideoAd();
  step();
  ng::RewardedVideo::current()->close();
  step(2);
  EXPECT_EQ(closes, 1);
  AdvoraHandler::OnRewardVideoClosed.clear();
  AdvoraHandler::OnRewardVideoClosed.add([] {});
}

// Parsing is strict: an unknown or empty name gives no value instead of falling back to one of the
// modes, which leaves the choice of a default to the caller.
TEST(RewardedVideoFill, ModesByName) {
  EXPECT_EQ(ng::RewardedVideo::parseFill("fill"), ng::AdFill::Fill);
  EXPECT_EQ(ng::RewardedVideo::parseFill("fail"), ng::AdFill::Fail);
  EXPECT_EQ(ng::RewardedVideo::parseFill("never"), ng::AdFill::Never);
  EXPECT_FALSE(ng::RewardedVideo::parseFill("sometimes"));
  EXPECT_FALSE(ng::RewardedVideo::parseFill(""));
}

// ---------------------------------------------------------------- Game services

TEST_F(Services, TheBestScoreReachesTheLeaderboardOnlyOnceSignedInOnAPhone) {
  // A stored score of -1 means that the service holds none for that board. A null signInLine
  // stands for a platform where no sign-in is attempted at all, so no authentication line may
  // appear.
  struct Case {
    ng::Platform::Kind kind;
    bool signedOut;
    const char* signInLine;
    long long stored;
  };
  for (Case c : {Case{ng::Platform::Kind::Desktop, false, nullptr, -1},
                 Case{ng::Platform::Kind::Android, true, "Authentication failed", -1},
                 Case{ng::Platform::Kind::Android, false, "Authentication successful", 200},
                 Case{ng::Platform::Kind::IOS, false, "Authentication successful", 200}}) {
    SCOPED_TRACE(std::string(ng::Platform::kindName(c.kind)) + (c.signedOut ? " signed out" : ""));
    // This must come before startEngine(), since the new engine's service takes the default as it
    // starts. The reset() that follows sets the default back to false, which no longer affects the
    // service already running.
    ng::GameServices::setSignedOutByDefault(c.signedOut);
    startEngine();
    reset();
    ng::Platform::ScopedKind kind(c.kind);
    ng::LogCapture log;
    LocalGCManager* gc = engine().createObject("GC")->addComponent<LocalGCManager>();
    gc->leaderBoardId = "best_score";
    ScoreManager* score = engine().createObject("Score")->addComponent<ScoreManager>();
    // These frames let the sign-in answer arrive before the score is set. The order matters,
    // because a score is posted or refused by the sign-in state at that moment.
    step(3);
    if (c.signInLine) EXPECT_TRUE(log.contains(c.signInLine));
    else EXPECT_FALSE(log.contains("Authentication"));
    score->setBestScore(200);
    step(2);
    EXPECT_EQ(ng::GameServices::current()->storedScore("best_score"), c.stored);
    EXPECT_EQ(log.contains("Failed: User not authenticated!"), c.stored < 0);
    EXPECT_EQ(log.contains("Reported score successfully"), c.stored >= 0);
    // Written as an implication: the identity may be missing from the log, but where it appears
    // the sign-in line must be there too.
    EXPECT_FALSE(log.contains("local-player") && !log.contains("User ID: local-player"))
        << "the stand-in's identity is only in the sign-in lines";
  }
}

TEST_F(Services, AScoreSavedBeforeTheSignInAnswerIsNeverPosted) {
  ng::Platform::ScopedKind kind(ng::Platform::Kind::Android);
  engine().createObject("GC")->addComponent<LocalGCManager>()->leaderBoardId = "best_score";
  ScoreManager* score = engine().createObject("Score")->addComponent<ScoreManager>();
  // One frame wakes the components but is too short for the sign-in answer, so the score of 120
  // meets a player who is not yet signed in.
  step();
  score->setBestScore(120);
  // The sign-in completes within these frames, yet the store still answers -1: a refused score is
  // not queued for a later try.
  step(5);
  EXPECT_TRUE(LocalGCManager::IsAuthenticated);
  EXPECT_EQ(ng::GameServices::current()->storedScore("best_score"), -1);
}

TEST_F(Services, AchievementProgressIsKeptOnceSignedIn) {
  ng::Platform::ScopedKind kind(ng::Platform::Kind::Android);
  ng::LogCapture log;
  Achievement* a = engine().createObject("Achievements")->addComponent<Achievement>();
  a->acheivementsID = {"first_finish"};
  step(4);
  EXPECT_TRUE(log.contains("Achievement Authentication successful"));
  EXPECT_TRUE(log.contains("No achievements returned"));
  a->ReportProgress("first_finish", 100);
  step(2);
  EXPECT_TRUE(log.contains("Reported score successfully"));
  // The store is read back from disk, which proves that the progress was written out and not just
  // held in memory. A progress of 100 is saved as completed.
  const auto text = ng::files::readText(ng::GameServices::current()->filePath());
  ASSERT_TRUE(text);
  const auto j = nlohmann::json::parse(*text);
  EXPECT_EQ(j["achievements"]["first_finish"]["completed"], true);
}

TEST_F(Services, ADamagedStoreIsMovedAsideAndPlayStartsWithoutScores) {
  const std::string path = ng::GameServices::current()->filePath();
  // The text breaks off inside an object, so it cannot be parsed as JSON. It is written before the
  // restart, so that the new engine's service is the one to find it.
  ASSERT_TRUE(ng::files::writeText(path, "{\"leaderboards\": {\"best_score\": {\"best\": "));
  startEngine();
  ng::Platform::ScopedKind kind(ng::Platform::Kind::Android);
  ng::LogCapture log;
  // The log capture began only after the engine had started, so the damage line comes from this
  // first query: the store is read when it is first needed.
  EXPECT_EQ(ng::GameServices::current()->storedScore("best_score"), -1);
  EXPECT_TRUE(log.contains("is damaged"));
  EXPECT_TRUE(ng::files::exists(path + ".damaged"));
  EXPECT_FALSE(ng::files::exists(path));
}

// ---------------------------------------------------------------- Connectivity probe

TEST_F(Services, TheConnectivityCheckAnswersWithinItsTimeOut) {
  using servicetest::LocalServer;
  AlertPopupManager* alert = engine().createObject("Alert")->addComponent<AlertPopupManager>();
  // The hung server accepts but does not answer, so this limit is what ends that case. It is kept
  // short because HasConnection() blocks until the probe has its result.
  alert->probeTimeoutMs = 400;
  struct Case {
    const char* what;
    LocalServer::Mode mode;
    bool refused;
    bool connected;
  };
  // The status decides, not the content: a binary page with a good status counts as connected, a
  // 404 does not. For the refused case the server object still exists, but the probe is pointed at
  // another address.
  for (Case c : {Case{"200", LocalServer::Mode::Ok, false, true}, Case{"404", LocalServer::Mode::NotFound, false, false},
                 Case{"refused", LocalServer::Mode::Ok, true, false}, Case{"hung", LocalServer::Mode::Hang, false, false},
                 Case{"binary", LocalServer::Mode::Binary, false, true}}) {
    SCOPED_TRACE(c.what);
    LocalServer server(c.mode);
    alert->probeUrl = c.refused ? LocalServer::refusedUrl() : server.url();
    EXPECT_EQ(alert->HasConnection(), c.connected);
    EXPECT_FALSE(alert->isCheckingNetInProgress) << "the next call tries again";
    EXPECT_EQ(alert->isConnected, c.connected);
  }
}

TEST_F(Services, AProbeAnswerIsCappedAndABinaryPageHasNoMarker) {
  using servicetest::LocalServer;
  for (LocalServer::Mode mode : {LocalServer::Mode::Large, LocalServer::Mode::Binary}) {
    LocalServer server(mode);
    ng::http::Options o;
    // Both pages are longer than 80 bytes, so exactly 80 come back. Cutting a body short does not
    // turn the answer into a failure, as the status stays good.
    o.maxBytes = 80;
    o.timeoutMs = 2000;
    const ng::http::Response r = ng::http::get(server.url(), o);
    EXPECT_TRUE(r.okStatus());
    EXPECT_EQ(r.body.size(), 80u);
    const std::string page = CheckInternet::pageText(r.okStatus(), r.body);
    EXPECT_EQ(page.size(), 80u);
    EXPECT_FALSE(CheckInternet::resultOf(page, "schema.org/WebPage"));
  }
  LocalServer ok(LocalServer::Mode::Ok);
  const ng::http::Response r = ng::http::get(ok.url(), {});
  EXPECT_TRUE(CheckInternet::resultOf(CheckInternet::pageText(r.okStatus(), r.body), "schema.org/WebPage"));
  EXPECT_EQ(CheckInternet::pageText(false, "page"), "") << "an error status reads as an empty page";
  EXPECT_FALSE(ng::http::get("file:///etc/hostname", {}).answered) << "only http and https";
}

TEST_F(Services, TheProbeComponentFetchesOffTheMainThreadAndAnswersOnIt) {
  servicetest::LocalServer server(servicetest::LocalServer::Mode::Ok);
  ng::LogCapture log;
  CheckInternet* probe = engine().createObject("Probe")->addComponent<CheckInternet>();
  probe->url = server.url();
  // Frames on the fixed clock pass in almost no real time, so each try sleeps 5 ms to let the
  // background fetch get on. The loop gives up after 200 tries, about one second, instead of
  // hanging.
  for (int i = 0; i < 200 && !probe->answered; ++i) {
    step();
    if (!probe->answered) usleep(5000);
  }
  ASSERT_TRUE(probe->answered);
  EXPECT_TRUE(probe->lastResult);
  EXPECT_TRUE(log.contains("web <html"));
}

// ---------------------------------------------------------------- Analytics

TEST_F(Services, AnUnwritableAnalyticsFileCostsOneLogLine) {
  // A directory placed at the file's own path makes every attempt to open it for appending fail.
  // Two events follow, and the single log line shows that the failure is reported once, not per
  // event.
  ASSERT_TRUE(ng::files::createDirectories(ng::Analytics::filePath()));
  ng::LogCapture log;
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Start, "Start_Level_1");
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Fail, "Fail_Level_1");
  EXPECT_EQ(log.count("Analytics: cannot append"), 1);
}

TEST_F(Services, AnalyticsEventsAreJsonLines) {
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Start, "Start_Level_3");
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Complete, "Complete_Level_3");
  const std::string text = ng::files::readText(ng::Analytics::filePath()).value_or("");
  const size_t nl = text.find('\n');
  // The search must have succeeded before nl is used: npos + 1 wraps to 0, and the second parse
  // would start again at the first line.
  ASSERT_NE(nl, std::string::npos);
  const auto first = nlohmann::json::parse(text.substr(0, nl));
  EXPECT_EQ(first["status"], "start");
  EXPECT_EQ(first["id"], "Start_Level_3");
  // The length leaves out both line breaks. With breaks at 40 and 85, substr(41, 44) takes
  // characters 41 to 84.
  const auto second = nlohmann::json::parse(text.substr(nl + 1, text.find('\n', nl + 1) - nl - 1));
  EXPECT_EQ(second["status"], "complete");
}

}  // namespace
