// The result panel and the persistent overlay: the table by place, the skip offer, the best time, the
// finish-time texts, both variants with their icons, the leave back to the hub, the rewarded skip and
// the saved slot's level opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flow/GameManager.h"
#include "flow/GameOver.h"
#include "flow/GlobalValues.h"
#include "flow/GamePlayUIManager.h"
#include "flow/LevelManager.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/SceneLoaders.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "progression/LevelProgressionManager.h"
#include "progression/ScrollLevel.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayManager.h"
#include "replay/TrackTarget.h"
#include "rider/PlayerVehicle.h"
#include "services/AdvoraHandler.h"
#include "services/QmBridge.h"
#include "services/TimeManager.h"
#include "support/race_fixture.h"
#include "support/shipped_copy.h"

namespace {

// Builds a race with three opponents and a hand-wired overlay around the result panel. Tests
// choose a place with finishIn(), call the panel or the overlay, and read the labels back.
class ResultScreen : public ngtest::RaceTest {
 protected:
  void SetUp() override {
    ngtest::RaceTest::SetUp();
    // The slot must be empty before makeOverlay() runs, because an overlay that finds another one
    // registered destroys itself.
    LevelSelectionUImanager::instance.reset();
    LoadingHelper::instance.reset();
    // The fixture's scene name has no digits and would mean level 0. Level 1 decides the order of
    // the opponents and the best-time key, PlayerBestTime_1.
    GamePlayUIManager::selectedLevel = 1;
    TrackTarget::plrName = "You";
    rm = engine().createObject("RecordingManager")->addComponent<RecordingManager>();
    replay = engine().createObject("ReplayManager")->addComponent<ReplayManager>();
    for (int n = 1; n <= 3; ++n) {
      auto* v = engine().createObject("Opp" + std::to_string(n))->addComponent<OpponentVehicle>();
      v->currentCharacterName = "O" + std::to_string(n);
      replay->opponentVehicles.push_back(v);
    }
    overlay = makeOverlay();
    panel = overlay->panel();
    step();
    // The times are written after the frame that starts the managers, so they replace anything set
    // there. At 75.5 s the player is slower than every opponent, yet tests still put him first:
    // the row order follows the given place, not the times.
    rm->playerFinishedTime = 75.5f;
    rm->dec_OpponentFinishedTime = {10.0f, 20.0f, 30.0f};
  }
  void TearDown() override {
    // These statics outlive the engine and would carry a rank, a video result or an overlay into
    // the next test.
    LevelSelectionUImanager::instance.reset();
    ScrollLevel::isComingFromAreaScene = false;
    PlayerVehicle::playerRank = 0;
    AdvoraHandler::closeStatus = 0;
    QmBridge::rewardVideoStatus = QmBridge::RewardVideoStatus::none;
    ng::Time::setTimeScale(1.0f);
    ngtest::RaceTest::TearDown();
  }

  static ng::Text* label(ng::SceneObject* parent, const std::string& name) {
    ng::SceneObject* o = ng::engine().createObject(name);
    o->transform().setParent(&parent->transform());
    auto* t = o->addComponent<ng::Text>();
    // The "x" marks a label that nothing has written yet, which lets a test tell an untouched row
    // from a filled one.
    t->setText("x");
    return t;
  }
  LevelSelectionUImanager* makeOverlay() {
    ng::SceneObject* root = engine().createObject("Overlay");
    // The overlay stays inactive while its parts are created and wired. Switching it on at the end
    // lets its wake-up code find every field in place; waking it earlier would run that code on
    // empty handles.
    root->setActive(false);
    ng::SceneObject* panelObj = engine().createObject("Panel");
    panelObj->transform().setParent(&root->transform());
    auto* group = panelObj->addComponent<ng::CanvasGroup>();
    auto* go = panelObj->addComponent<GameOver>();
    go->headingLabel = label(panelObj, "Heading");
    go->descriptionLabel = label(panelObj, "Description");
    go->txtPlayerRank = label(panelObj, "Caption");
    // Four rows: the player and three opponents. The lists are read by index, so entry r of each
    // one belongs to the same row.
    for (int r = 0; r < 4; ++r) {
      go->rankText.push_back(label(panelObj, "Rank"));
      go->txt_names.push_back(label(panelObj, "Name"));
      go->txt_finishedTimes.push_back(label(panelObj, "Time"));
      ng::SceneObject* icon = engine().createObject("Icon");
      icon->transform().setParent(&panelObj->transform());
      go->rankImages.push_back(icon->addComponent<ng::RawImage>());
    }
    ng::SceneObject* offer = engine().createObject("Skip");
    offer->transform().setParent(&panelObj->transform());
    go->skipLevel = offer;
    auto* o = root->addComponent<LevelSelectionUImanager>();
    o->gameWin = group;
    ng::SceneObject* splash = engine().createObject("Splash");
    splash->transform().setParent(&root->transform());
    // An alpha of 0.2 is neither hidden nor opaque, so a test notices both a step that raises it
    // and one that fades it.
    splash->addComponent<ng::RawImage>()->color.a = 0.2f;
    splash->setActive(false);
    o->splashScreen = splash;
    for (const char* n : {"Winning", "Losing"}) {
      ng::SceneObject* v = engine().createObject(n);
      v->transform().setParent(&root->transform());
      (std::string(n) == "Winning" ? o->gameWinning : o->gameLoose) = v;
    }
    root->setActive(true);
    return o;
  }
  std::vector<std::string> texts(const std::vector<ng::Handle<ng::Text>>& labels) const {
    std::vector<std::string> out;
    // An empty handle reads as "?", so a lost label shows up as a mismatch in the comparison
    // instead of a crash.
    for (const auto& l : labels) out.push_back(l ? l->text : "?");
    return out;
  }
  // The place is kept both on the HUD and in a PlayerVehicle static. Writing only one of them
  // would leave the two disagreeing.
  void finishIn(int place) {
    hud->playerRank = place;
    PlayerVehicle::playerRank = place;
  }

  RecordingManager* rm = nullptr;
  ReplayManager* replay = nullptr;
  LevelSelectionUImanager* overlay = nullptr;
  GameOver* panel = nullptr;
};

TEST_F(ResultScreen, EachPlaceFillsTheRowsCaptionAndWord) {
  // Level 1's opponents from the slowest: (3, 2, 1), so the fastest first read 1, 2, 3.
  struct Case {
    int place;
    std::vector<std::string> names, ranks, times;
    std::string caption, word;
  };
  const std::string tp = "01 : 15.500", t1 = "00 : 010.000", t2 = "00 : 20.000", t3 = "00 : 30.000";
  // An "x" among the ranks is a label the panel leaves alone: the first row at places 2 and 3, the
  // first three rows at place 4. Names and times are written in every row, and only place 1 gives
  // the word "Win".
  const Case cases[] = {
      {1, {"You", "O1", "O2", "O3"}, {"1.", "2.", "3.", "4."}, {tp, t1, t2, t3}, "1st Place", "Win"},
      {2, {"O1", "You", "O2", "O3"}, {"x", "2.", "3.", "4."}, {t1, tp, t2, t3}, "2nd Place", "Lose"},
      {3, {"O1", "O2", "You", "O3"}, {"x", "2.", "3.", "4."}, {t1, t2, tp, t3}, "3rd Place", "Lose"},
      {4, {"O1", "O2", "O3", "You"}, {"x", "x", "x", "4."}, {t1, t2, t3, tp}, "4th Place", "Lose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    // The same labels serve all four cases, so they are marked afresh each time. Otherwise text
    // from the case before would hide a row that was not written.
    for (auto* labels : {&panel->rankText, &panel->txt_names, &panel->txt_finishedTimes})
      for (auto& l : *labels) l->setText("x");
    finishIn(c.place);
    ng::LogCapture log;
    panel->setString("", "");
    EXPECT_EQ(texts(panel->txt_names), c.names);
    EXPECT_EQ(texts(panel->rankText), c.ranks);
    EXPECT_EQ(texts(panel->txt_finishedTimes), c.times);
    EXPECT_EQ(panel->txtPlayerRank->text, c.caption);
    EXPECT_EQ(panel->headingLabel->text, "You");
    EXPECT_EQ(panel->descriptionLabel->text, c.word);
    EXPECT_EQ(log.count("P_rank " + std::to_string(c.place)), 1);
  }
}

TEST_F(ResultScreen, AShotDownOpponentKeepsItsRowNameAndTime) {
  // Index 1 is O2, which lands in the third row because the winner takes the first. Its object is
  // only switched off, so its name and time can still be read.
  replay->opponentVehicles[1]->object().setActive(false);
  finishIn(1);
  panel->setString("", "");
  EXPECT_EQ(panel->txt_names[2]->text, "O2");
  EXPECT_EQ(panel->txt_finishedTimes[2]->text, "00 : 20.000");
}

TEST_F(ResultScreen, TheSkipOfferShowsFromTheSecondLossInARow) {
  for (int losses : {1, 2}) {
    // The count of losses in a row is set directly: 1 keeps the offer hidden and 2 brings it up.
    GamePlayUIManager::SetPlrConsqDeadCount(losses);
    finishIn(3);
    panel->setString("", "");
    EXPECT_EQ(panel->skipLevel->activeSelf(), losses == 2) << losses;
  }
}

TEST_F(ResultScreen, TheBestTimeKeepsTheFastestMeasuredFinish) {
  struct Case {
    const char* what;
    // Seconds, with 0 standing for no record or no measured finish.
    float stored, finished, expected;
  };
  const Case cases[] = {{"no record", 0, 15, 15}, {"slower record", 20, 15, 15}, {"faster record", 10, 15, 10},
                        {"unmeasured over none", 0, 0, 0}, {"unmeasured over a record", 12, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The key is deleted and written back only for a real record, so "no record" means a missing
    // key and not a stored 0.
    ng::Prefs::deleteKey("PlayerBestTime_1");
    if (c.stored > 0) ng::Prefs::setFloat("PlayerBestTime_1", c.stored);
    rm->playerFinishedTime = c.finished;
    // Second place counts as a loss, so these cases also show that a record is kept without a win.
    finishIn(2);
    panel->setString("", "");
    step();
    EXPECT_FLOAT_EQ(ng::Prefs::getFloat("PlayerBestTime_1", 0), c.expected);
    // An unmeasured finish must not leave a 0 behind, since any later time would be slower than
    // that.
    EXPECT_EQ(ng::Prefs::hasKey("PlayerBestTime_1"), c.expected > 0);
  }
}

TEST_F(ResultScreen, NoBestTimeOrTableWhileOpponentsAreRecordedOrWithoutTheGhostControl) {
  rm->playerFinishedTime = 15;
  rm->isOpponentRecording = true;
  finishIn(1);
  panel->setString("", "");
  step();
  EXPECT_FALSE(ng::Prefs::hasKey("PlayerBestTime_1"));
  EXPECT_EQ(panel->txt_names[0]->text, "x");
  EXPECT_EQ(panel->descriptionLabel->text, "Win") << "the word is still written";

  ng::LogCapture log;
  // Destroyed at once rather than at the end of the frame, because the very next call has to find
  // no ghost control.
  ng::destroyImmediate(&rm->object());
  panel->setString("", "");
  step();
  EXPECT_FALSE(ng::Prefs::hasKey("PlayerBestTime_1"));
  EXPECT_EQ(log.count("no race ghost control"), 1);
}

// 75.5 s is 1 minute and 15.5 s. Seconds below ten get a leading zero, and so does exactly 10,
// which gives "010.000", while 10.5 does not. Ten minutes likewise read "010". From 11 minutes on
// the text has three parts and its seconds are not padded: 660 s gives "00 : 11 : 0.000".
TEST(FinishTimeText, ShowsMinutesSecondsAndTheOddFormsPlayersKnow) {
  struct Case {
    float t;
    const char* text;
  };
  for (Case c : {Case{75.5f, "01 : 15.500"}, Case{65.25f, "01 : 05.250"}, Case{610.5f, "010 : 10.500"},
                 Case{700.25f, "00 : 11 : 40.250"}, Case{59.999f, "00 : 59.999"}, Case{10.0f, "00 : 010.000"},
                 Case{659.5f, "010 : 59.500"}, Case{660.0f, "00 : 11 : 0.000"}}) {
    EXPECT_EQ(GameOver::finishTimeText(c.t), c.text) << c.t;
  }
}

TEST_F(ResultScreen, AWinShowsTheWinVariantWithTheOpponentsIconsALossTheOther) {
  auto* icons = engine().createObject("IconPositions")->addComponent<IconPositions>();
  for (int i = 0; i < 3; ++i)
    icons->oppIconImages[static_cast<size_t>(i)] =
        ng::Assets::load<ng::Texture>("images/race/opponent_" + std::to_string(i + 1) + ".png");
  auto* gm = engine().createObject("GameManager")->addComponent<GameManager>();
  step();
  finishIn(1);
  ng::LogCapture log;
  overlay->LevelComplete();
  EXPECT_EQ(log.count("LevelComplete_LSUIMgr"), 1);
  EXPECT_FLOAT_EQ(overlay->gameWin->alpha, 1.0f);
  EXPECT_TRUE(overlay->gameWinning->activeSelf());
  EXPECT_FALSE(overlay->gameLoose->activeSelf());
  // The winner's row comes first, so opponent i's icon belongs in row i + 1.
  EXPECT_EQ(panel->rankImages[0]->texture, nullptr) << "the first row keeps its own icon";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->rankImages[static_cast<size_t>(i + 1)]->texture, icons->oppIconImages[static_cast<size_t>(i)]);

  // The same overlay is completed again without a reset in between, so the loss has to hide the
  // win variant as well as show its own.
  gm->gameOverFlag = true;
  finishIn(3);
  overlay->LevelComplete();
  EXPECT_FALSE(overlay->gameWinning->activeSelf());
  EXPECT_TRUE(overlay->gameLoose->activeSelf());
}

TEST_F(ResultScreen, TheLeaveCoversTheScreenAndReachesTheHubOneFrameLaterOnce) {
  GamePlayUIManager::WIN_STATUS = Won;
  int told = 0;
  hud->OnLoadedFirstScene.add([&] { ++told; });
  // A race speed other than 1 makes it visible that the leave restores normal time before the hub
  // opens.
  ng::Time::setTimeScale(0.8f);
  ng::LogCapture log;
  overlay->FirstScreen();
  // The second request comes while the first is still pending. It is only logged: the listener
  // hears of one leave and the hub loads once.
  overlay->FirstScreen();
  EXPECT_EQ(told, 1) << "a won or skipped race tells the replay control it leaves";
  EXPECT_TRUE(overlay->splashScreen->activeSelf());
  EXPECT_FLOAT_EQ(overlay->splashScreen->getComponent<ng::RawImage>()->color.a, 1.0f);
  EXPECT_EQ(log.count("a leave is already on its way"), 1);
  EXPECT_EQ(log.count("no LevelManager"), 1);
  int hubLoads = 0;
  // Subscribed before any frame runs, so a hub load that came too early would be counted too.
  engine().sceneLoaded.add([&](const ng::SceneInfo& s) { hubLoads += s.name == "FirstScene"; });
  step();  // the leave waits one frame
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
  EXPECT_TRUE(overlay->isFaded);
  EXPECT_EQ(hubLoads, 0);
  step();  // the hub loads
  EXPECT_EQ(hubLoads, 1);
  EXPECT_EQ(engine().activeScene().name, "FirstScene");
  EXPECT_FALSE(overlay->splashScreen->activeSelf());
  EXPECT_FALSE(overlay->gameWin->object().activeSelf());
  EXPECT_FALSE(overlay->gameLoose->activeSelf());
  // The overlay outlives the scene change and is still the registered one, so the copy that comes
  // with the hub is the one that has to go.
  EXPECT_EQ(LevelSelectionUImanager::instance.get(), overlay) << "the hub's own overlay went";
}

TEST_F(ResultScreen, LeavingAfterALossTellsNobody) {
  GamePlayUIManager::WIN_STATUS = Lost;
  int told = 0;
  hud->OnLoadedFirstScene.add([&] { ++told; });
  overlay->FirstScreen();
  EXPECT_EQ(told, 0);
  // The race status decides only whether the listener is told; the leave itself goes ahead after a
  // loss too.
  EXPECT_TRUE(LevelSelectionUImanager::leavePending());
}

TEST_F(ResultScreen, ARewardedSkipCompletesOnlyARaceLevel) {
  // closeStatus is a plain int, so the enum value has to be cast before it is stored.
  AdvoraHandler::closeStatus = static_cast<int>(QmBridge::RewardVideoStatus::giveReward);
  overlay->OnSkipLevel();
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Racing) << "no level is loaded: nothing to skip";
  EXPECT_FALSE(LevelSelectionUImanager::leavePending());

  // A LevelManager in the scene is what makes the skip possible: the same call with the same
  // reward did nothing a moment ago.
  engine().createObject("LevelManager")->addComponent<LevelManager>();
  GamePlayUIManager::SetPlrConsqDeadCount(2);
  overlay->OnSkipLevel();
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Won);
  EXPECT_EQ(GamePlayUIManager::PlrConsqDeadCount(), 0);
  // The default of -1 separates a key that was never written from a stored 0, which matters for
  // the failed flag below.
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), 1);
  EXPECT_EQ(ng::Prefs::getInt("isLevelFailed", -1), 0);
  EXPECT_TRUE(LevelSelectionUImanager::leavePending());

  AdvoraHandler::closeStatus = static_cast<int>(QmBridge::RewardVideoStatus::dontGiveReward);
  // The status is put back to Racing so that a wrongly granted skip would show. The pending leave
  // is not checked again, because the successful skip has already set it.
  GamePlayUIManager::WIN_STATUS = Racing;
  overlay->OnSkipLevel();
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Racing) << "a video closed early skips nothing";
}

TEST_F(ResultScreen, ASecondOverlayGoesAndAfterTheSettingsLoaderTheNextOneTakesOver) {
  // Held as a handle because the object is expected to be destroyed; the handle then tests false,
  // where a raw pointer would dangle.
  const ng::Handle<LevelSelectionUImanager> second = makeOverlay();
  step();
  EXPECT_EQ(LevelSelectionUImanager::instance.get(), overlay);
  EXPECT_FALSE(second) << "the copy destroyed itself";
  // The key passes through three values here: 0 now, 1 once the loader has run, and 0 again after
  // the new overlay's first frame.
  ng::Prefs::setInt("calledByPs", 0);
  // Keeps hold of the old overlay, since `instance` will refer to its successor after the hub has
  // loaded.
  const ng::Handle<LevelSelectionUImanager> kept = overlay;
  // As a button does: during a frame, so the overlay goes at that frame's end and the hub loads next.
  engine().createObject("Loader")->addComponent<MultipleScenesLoader>()->invoke("OpenFirstScene", 0);
  step();
  EXPECT_EQ(ng::Prefs::getInt("calledByPs", -1), 1);
  step();
  ASSERT_EQ(engine().activeScene().name, "FirstScene");
  ASSERT_TRUE(LevelSelectionUImanager::instance);
  EXPECT_FALSE(kept) << "the settings loader removed the kept overlay";
  EXPECT_EQ(ng::Prefs::getInt("calledByPs", -1), 0) << "the new overlay's first frame resets it";
}

TEST_F(ResultScreen, TheOverlaysQuietStepsAnswerBindingsAndChangeNothing) {
  // The operations are called by name, as bindings do. An empty value stands for an operation
  // without an argument.
  const struct {
    const char* op;
    ng::Value arg;
  } cases[] = {{"FadeInBgInDur", 0.5f},    {"FadeImage_Text", {}}, {"FadeInBg", {}},
               {"FadeInAlertImages", 0.5f}, {"OnFadeImage_Text", 0.5f}, {"resetShutterPos", {}},
               {"shutterUp", {}},           {"setLevelCompleteUI", {}}, {"setLevelFailUI", {}}};
  ng::SceneObject* splash = overlay->splashScreen.get();
  const float splashAlpha = splash->getComponent<ng::RawImage>()->color.a;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    EXPECT_TRUE(overlay->callOperation(c.op, c.arg));
    // Each wait is three times the 0.5 s duration passed to the fades, so one that really ran
    // would have changed something by then.
    stepSeconds(1.5f);
    EXPECT_FALSE(splash->activeSelf());
    EXPECT_FLOAT_EQ(splash->getComponent<ng::RawImage>()->color.a, splashAlpha);
    EXPECT_FLOAT_EQ(overlay->gameWin->alpha, 0.0f);
  }
}

TEST_F(ResultScreen, ARewardVideoClosedWithoutItsRewardGivesUpOnlyTheOfflineEarnings) {
  auto* days = engine().createObject("Days")->addComponent<OffTimeCalculator>();
  const struct {
    QmBridge::RewardVideoStatus status;
    // Tells which offer the video was opened for. Only caller 3 without a reward clears the
    // earnings and the minutes; a paid reward, or another caller, leaves both alone.
    int caller;
    bool givenUp;
  } cases[] = {{QmBridge::RewardVideoStatus::dontGiveReward, 3, true},
               {QmBridge::RewardVideoStatus::giveReward, 3, false},
               {QmBridge::RewardVideoStatus::dontGiveReward, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    // Filled again for every case, because the first one empties both amounts.
    overlay->earnedAmt = 40;
    days->offlineMinutes = 90;
    overlay->rewardedVideoCallerID = c.caller;
    AdvoraHandler::closeStatus = static_cast<int>(c.status);
    EXPECT_TRUE(overlay->callOperation("OnRewarded"));
    EXPECT_EQ(overlay->earnedAmt, c.givenUp ? 0 : 40);
    EXPECT_EQ(days->offlineMinutes, c.givenUp ? 0 : 90);
  }
}

TEST_F(ResultScreen, TheSplashFadesOutOverTwoSecondsAtFullSpeedThenHides) {
  overlay->shutterDown();
  // Half speed beforehand shows that starting the fade sets the time scale back to 1 by itself.
  ng::Time::setTimeScale(0.5f);
  ASSERT_TRUE(overlay->callOperation("LerpSplashScreen"));
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
  ng::SceneObject* splash = overlay->splashScreen.get();
  // After 1.2 s of a two-second fade about 0.4 of the alpha is left if it falls evenly, near the
  // middle of the accepted range.
  stepSeconds(1.2f);
  const float midway = splash->getComponent<ng::RawImage>()->color.a;
  EXPECT_GT(midway, 0.3f);
  EXPECT_LT(midway, 0.7f);
  stepSeconds(1.2f);
  EXPECT_FLOAT_EQ(splash->getComponent<ng::RawImage>()->color.a, 0.0f);
  // The splash is already fully transparent at 2.4 s, but the object is switched off separately,
  // so this wait leaves room for that later step.
  stepSeconds(2.2f);
  EXPECT_FALSE(splash->activeSelf());
}

TEST_F(ResultScreen, TheCollectBurstSitsUnderTheMapCameraForThreeSeconds) {
  {
    ng::LogCapture log;
    overlay->collectBlast();
    EXPECT_TRUE(log.contains("collectBlast: no level map camera"));
  }
  // A map that has not woken: only its camera is read.
  ng::SceneObject* mapObj = engine().createObject("Map");
  // Inactive before the component is added, so the map's own start-up never runs. For the same
  // reason the test registers the instance by hand below.
  mapObj->setActive(false);
  auto* map = mapObj->addComponent<LevelProgressionManager>();
  ng::SceneObject* mapCam = engine().createObject("MapCamera");
  map->mainCam = &mapCam->transform();
  LevelProgressionManager::instance = map;
  overlay->collectEffect = ng::Assets::load<ng::Template>("templates/MapWinEffect.json");
  ASSERT_TRUE(overlay->collectEffect);
  ASSERT_TRUE(overlay->callOperation("collectBlast"));
  ASSERT_EQ(mapCam->transform().children().size(), 1u);
  ng::Transform* fx = mapCam->transform().children().front();
  EXPECT_NEAR(ng::distance(fx->localPosition(), ng::Vec3{132, 206, 1285}), 0.0f, 1e-3f);
  EXPECT_NEAR(fx->localScale().x, 126.0f, 1e-3f);
  // Angles read back between 0 and 360, so a turn of -40 degrees appears as 320.
  EXPECT_NEAR(fx->localEulerAngles().x, 320.0f, 1e-2f) << "-40 about x";
  stepSeconds(3.2f);
  EXPECT_TRUE(mapCam->transform().children().empty());
  // Cleared by hand because the static handle would otherwise stay set after this test.
  LevelProgressionManager::instance.reset();
}

TEST_F(ResultScreen, ThePanelTypesItsHeadingBlinksItsWordFadesAnImageInAndResets) {
  panel->headingStr = "You";
  panel->descriptionStr = "Win";
  ng::Text* heading = panel->headingLabel.get();
  ng::Text* word = panel->descriptionLabel.get();
  ASSERT_TRUE(panel->callOperation("typeTheText"));
  // The first letter appears with the call itself, before any frame; the others follow one by one
  // as time passes.
  EXPECT_EQ(heading->text, "Y");
  stepSeconds(0.2f);
  EXPECT_EQ(heading->text, "Yo");
  // At 0.55 s the heading is complete. The word is then written whole, not typed, and starts to
  // blink, so its text is present even in a moment when it is not drawn.
  stepSeconds(0.35f);
  EXPECT_EQ(heading->text, "You");
  EXPECT_EQ(word->text, "Win");
  EXPECT_FALSE(word->enabled()) << "the word's visibility toggles";

  ng::RawImage* image = panel->rankImages[0].get();
  image->color.a = 0.0f;
  // The operation takes the object that carries the image, not the image component, so the handle
  // has to be of that type.
  ASSERT_TRUE(panel->callOperation("FadeIn", ng::Handle<ng::SceneObject>(&image->object())));
  // The alpha rises in sixths and the first one is applied at once. After 0.25 s two more have
  // been added, and after 0.65 s the fade has reached 1.
  EXPECT_NEAR(image->color.a, 1.0f / 6.0f, 1e-5f);
  stepSeconds(0.25f);
  EXPECT_NEAR(image->color.a, 3.0f / 6.0f, 1e-5f);
  stepSeconds(0.4f);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);

  ASSERT_TRUE(panel->callOperation("resetAll"));
  EXPECT_TRUE(panel->headingStr.empty() && panel->descriptionStr.empty());
  EXPECT_EQ(heading->text, "");
  EXPECT_EQ(word->text, "");
}

class SlotOpener : public ngtest::EngineTest {
 protected:
  void TearDown() override {
    // The static helper is released while the engine still exists.
    LoadingHelper::instance.reset();
    ngtest::EngineTest::TearDown();
  }
};

TEST_F(SlotOpener, TheSavedSlotsLevelOpensAndBadSlotsOpenSlotOne) {
  struct Case {
    const char* saved;  // nullptr: nothing saved
    const char* opens;
    bool logged;
  };
  // A slot is not a level number: slot 4 opens Level7. A missing entry opens slot 1 without a
  // message, while 0, 43 and a text that is no number open slot 1 and log it.
  for (Case c : {Case{"4", "Level7", false}, Case{nullptr, "Level1", false}, Case{"0", "Level1", true},
                 Case{"43", "Level1", true}, Case{"four", "Level1", true}}) {
    SCOPED_TRACE(c.saved ? c.saved : "none");
    // Removes the value of the case before, which may have been stored as a number where this one
    // needs a text or nothing.
    ng::Prefs::deleteKey("targetLevelIndex");
    if (c.saved) {
      if (std::string(c.saved) == "four") ng::Prefs::setString("targetLevelIndex", c.saved);
      else ng::Prefs::setInt("targetLevelIndex", std::stoi(c.saved));
    }
    ng::LogCapture log;
    // Emptied so that each new helper starts as the first one.
    LoadingHelper::instance.reset();
    engine().createObject("LoadingHelper")->addComponent<LoadingHelper>();
    EXPECT_EQ(log.count("slot 1 opens"), c.logged ? 1 : 0);
    if (c.logged && std::string(c.saved) == "four") EXPECT_TRUE(log.contains("'four'"));
    // Only this case runs a frame and loads the scene. The others check the slot that was chosen,
    // which is already settled when the helper is added.
    if (std::string(c.opens) == "Level7") {
      step();
      EXPECT_EQ(engine().activeScene().name, "Level7");
    } else {
      EXPECT_EQ(GlobalValues::targetLevelIndex, 1);
    }
  }
}

TEST_F(SlotOpener, LaterCopiesOpenTheLevelTooAndTheFirstGoesWhenTheOpponentsAreIn) {
  // In a build without Level7 each request leaves the engine's missing-scene line, so they can be counted.
  ngtest::ShippedCopy shipped;
  std::filesystem::remove(shipped.path() + "/scenes/Level7.json");
  // The level is dropped from the running project's scene list as well as from the files, so a
  // request for it ends in the missing-scene line.
  auto& scenes = engine().project().scenes;
  scenes.erase(std::remove(scenes.begin(), scenes.end(), "Level7"), scenes.end());
  ng::Prefs::setInt("targetLevelIndex", 4);
  ng::LogCapture log;
  auto* first = engine().createObject("A")->addComponent<LoadingHelper>();
  engine().createObject("B")->addComponent<LoadingHelper>();
  step();
  // One line for each helper: the second copy also asks for the level although the first stays the
  // registered instance.
  EXPECT_EQ(log.count("Scene 'Level7' couldn't be loaded"), 2);
  EXPECT_EQ(LoadingHelper::instance.get(), first);
  // The signal that the opponents are in makes the first helper destroy itself; after the next
  // frame its static handle is empty.
  first->EnemyLoaded();
  step();
  EXPECT_FALSE(LoadingHelper::instance);
  EXPECT_EQ(log.count("DestorySelf"), 1);
}

}  // namespace
