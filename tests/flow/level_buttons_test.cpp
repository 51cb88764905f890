// The level buttons (scaled click wait, pause, resume, restart, home, next level, target level), the
// loading bar and the keep-alive holders across scene loads.
#include <gtest/gtest.h>

#include "flow/ButtonHandler.h"
#include "flow/SceneLoaders.h"
#include "flow/UIManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/LevelProgressionManager.h"
#include "progression/ScrollLevel.h"
#include "support/race_fixture.h"

namespace {

class LevelButtons : public ngtest::RaceTest {
 protected:
  void SetUp() override {
    ngtest::RaceTest::SetUp();
    ng::SceneObject* o = engine().createObject("LevelButtons");
    o->addComponent<ng::AudioSource>();
    buttons = o->addComponent<ButtonHandler>();
    step();
  }
  // The selected level, the pause flag, the home flag and the time scale are statics that outlive
  // the engine of one test, so they go back to their starting values here. A time scale left at
  // 1e-6 would all but freeze the next test.
  void TearDown() override {
    ScrollLevel::selectedLevel = 1;
    UIManager::isPausedGame = false;
    LevelProgressionManager::isHomeButtonPressed = false;
    ng::Time::setTimeScale(1.0f);
    ngtest::RaceTest::TearDown();
  }
  void withClick() { buttons->buttonSound = ng::Assets::load<ng::AudioClip>("sounds/click.wav"); }
  ButtonHandler* buttons = nullptr;
};

TEST_F(LevelButtons, NextLevelAndTargetLevelLoadTheirScenes) {
  struct Case {
    int selected;
    const char* scene;
    int after;
  };
  // The next of 39 is the last runner level; after the last the level grid comes back.
  for (Case c : {Case{39, "level40", 40}, Case{40, "AreaScene", 40}}) {
    SCOPED_TRACE(c.selected);
    ScrollLevel::selectedLevel = c.selected;
    // Each case starts from a scene of its own: the level loaded by the one before took the buttons.
    engine().loadSceneNow("CoreTest");
    engine().createObject("B")->addComponent<ButtonHandler>()->loadNextLevel();
    step();
    EXPECT_EQ(engine().activeScene().name, c.scene);
    // From 39 the selection moves to 40 and "level40" loads; from 40 it stays at 40 and only the
    // scene differs.
    EXPECT_EQ(ScrollLevel::selectedLevel, c.after);
    EXPECT_TRUE(ScrollLevel::isComingFromAreaScene);
    // Cleared so that the next case has to set the flag itself instead of passing on a leftover.
    ScrollLevel::isComingFromAreaScene = false;
  }
  // Selection 0 has no level of its own and leads to the same scene as 1. With no click sound on
  // these buttons there is nothing to wait for, so one step completes the load.
  for (int selected : {0, 1}) {
    SCOPED_TRACE(selected);
    ScrollLevel::selectedLevel = selected;
    engine().loadSceneNow("CoreTest");
    ng::SceneObject* o = engine().createObject("B");
    auto* b = o->addComponent<ButtonHandler>();
    b->GoToTargetLevel();
    step();
    EXPECT_EQ(engine().activeScene().name, "Level1");
  }
}

TEST_F(LevelButtons, SceneChangesWaitThreeQuartersOfTheClickInScaledTime) {
  withClick();
  const float wait = 0.75f * buttons->buttonSound->length();
  ASSERT_GT(wait, 0.0f);
  // stepSeconds counts scaled time, so at half speed the two calls below cover 0.8 and then 1.2
  // waits of scaled time, which is 1.6 and 2.4 waits of real time. A wait measured in real time
  // would already be over at the first check.
  ng::Time::setTimeScale(0.5f);
  ng::LogCapture log;
  buttons->LoadAreaScene();
  EXPECT_TRUE(buttons->loadingImage.get() == nullptr) << "no loading image: nothing to show";
  stepSeconds(wait * 0.8f);
  EXPECT_NE(engine().activeScene().name, "AreaScene");
  stepSeconds(wait * 0.4f);
  EXPECT_EQ(engine().activeScene().name, "AreaScene");
  EXPECT_GT(ng::Time::unscaledTime(), wait * 1.5f) << "scaled: at half speed the wait took twice as long";
}

TEST_F(LevelButtons, PauseComesAfterTheHudsOwnAndHomeLeavesAPausedGame) {
  withClick();
  buttons->PauseTheGame();
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1e-6f);
  EXPECT_TRUE(UIManager::isPausedGame);
  EXPECT_FALSE(bike->isInPlayScene);
  int told = 0;
  // The event is raised inside LoadFirstScene itself, so the count is already 1 before any frame
  // is stepped.
  hud->OnLoadedFirstScene.add([&] { ++told; });
  buttons->LoadFirstScene();
  // At a scale of 1e-6 a wait of 0.1 scaled seconds would last 100000 real seconds, so the scene
  // change would seem never to come.
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f) << "before the wait, which a pause would stretch";
  EXPECT_TRUE(LevelProgressionManager::isHomeButtonPressed);
  EXPECT_EQ(told, 1);
  int hubLoads = 0;
  engine().sceneLoaded.add([&](const ng::SceneInfo& s) { hubLoads += s.name == "FirstScene"; });
  stepSeconds(0.75f * buttons->buttonSound->length() + 0.05f);
  step();
  EXPECT_EQ(hubLoads, 1);
}

TEST_F(LevelButtons, PauseAfterACrashIsIgnoredAndResumePlaysOn) {
  BikeController::crashed = true;
  buttons->PauseTheGame();
  EXPECT_FALSE(UIManager::isPausedGame);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
  BikeController::crashed = false;
  buttons->PauseTheGame();
  buttons->ResumeTheGame();
  EXPECT_FALSE(UIManager::isPausedGame);
  EXPECT_TRUE(bike->isInPlayScene);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
}

TEST_F(LevelButtons, RestartRaisesTheRestartOnceAndReloadsTheScene) {
  // Loading a scene by name first gives the restart something to reload. The load also takes the
  // fixture's HUD and buttons with it, so both are made again and hud is pointed at the new one.
  engine().loadSceneNow("CoreTest");
  hud = engine().createObject("HUD")->addComponent<GamePlayUIManager>();
  auto* b = engine().createObject("B")->addComponent<ButtonHandler>();
  step();
  int restarts = 0;
  hud->OnRestartGame.add([&] { ++restarts; });
  int loads = 0;
  engine().sceneLoaded.add([&](const ng::SceneInfo& s) { loads += s.name == "CoreTest"; });
  // The paused state is written by hand, without PauseTheGame, so the restart alone must undo both
  // the time scale and the flag.
  ng::Time::setTimeScale(1e-6f);
  UIManager::isPausedGame = true;
  b->RestartGameNormal();
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(UIManager::isPausedGame);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
  step();
  EXPECT_EQ(loads, 1);
}

TEST_F(LevelButtons, TheHudsLeftoverStepsReadNoEntryPastTheTables) {
  // Twelve entries, for levels 1 to 12. Level 42 lies past the end and level 0 before the start,
  // so both get 0 stars and one log line, while 5000 points on level 3 earn all 3 stars.
  hud->MIN_SCORE_PER_LEVEL = {200, 200, 400, 400, 600, 600, 600, 800, 800, 1000, 1000, 1000};
  struct Case {
    int level;
    int alertLines, starLines;
  };
  for (Case c : {Case{42, 1, 1}, Case{0, 0, 1}, Case{3, 0, 0}}) {
    SCOPED_TRACE(c.level);
    ScrollLevel::selectedLevel = c.level;
    ng::LogCapture log;
    hud->ShowGameWinALertWithStar(0);
    // Counted before starsFor runs, so the line can come only from the win alert. The minimum
    // score line is counted after both calls and still appears at most once.
    EXPECT_EQ(log.count("has no next level"), c.alertLines);
    EXPECT_EQ(hud->starsFor(5000, c.level), c.starLines ? 0 : 3);
    EXPECT_EQ(log.count("has no minimum score"), c.starLines);
  }
}

class LoadingScreen : public ngtest::EngineTest {
 protected:
  void TearDown() override {
    ScrollLevel::isComingFromAreaScene = false;
    ngtest::EngineTest::TearDown();
  }
  LoadingBar* make() {
    ng::SceneObject* screen = engine().createObject("Screen");
    // The screen stays inactive while it is put together, so the loading bar does not run before
    // its text is assigned. Activating it at the end lets the bar decide at once whether to show,
    // which is why the tests can check activeSelf without a step.
    screen->setActive(false);
    screen->addComponent<ng::RectTransform>();
    ng::SceneObject* frame = engine().createObject("Frame");
    frame->transform().setParent(&screen->transform());
    frame->addComponent<ng::RectTransform>()->sizeDelta = {100, 20};
    ng::SceneObject* bar = engine().createObject("Bar");
    bar->transform().setParent(&frame->transform());
    auto* rt = bar->addComponent<ng::RectTransform>();
    // Anchored to the left edge over the full height of the 100 by 20 frame, the bar starts with
    // no width.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 1};
    rt->sizeDelta = {0, 0};
    auto* lb = bar->addComponent<LoadingBar>();
    ng::SceneObject* text = engine().createObject("Percent");
    text->transform().setParent(&screen->transform());
    lb->durationText = text->addComponent<ng::Text>();
    screenObj = screen;
    screen->setActive(true);
    return lb;
  }
  ng::SceneObject* screenObj = nullptr;
};

TEST_F(LoadingScreen, HiddenUnlessTheLevelCameFromTheOlderLevelScreens) {
  make();
  EXPECT_FALSE(screenObj->activeSelf());

  ScrollLevel::isComingFromAreaScene = true;
  int completed = 0;
  LoadingBar::OnLoadingCompleted.add([&] { ++completed; });
  // This call also points screenObj at the new screen, so the checks below no longer look at the
  // hidden first one.
  LoadingBar* lb = make();
  EXPECT_TRUE(screenObj->activeSelf());
  // Each of the hundred counts waits at least one frame.
  stepSeconds(3.0f);
  // Three seconds at 60 frames a second are about 180 frames, enough for a hundred counts of one
  // frame each.
  EXPECT_EQ(lb->durationText->text, "100%");
  EXPECT_FALSE(ScrollLevel::isComingFromAreaScene);
  EXPECT_FALSE(screenObj->activeSelf());
  EXPECT_EQ(completed, 1);
  // The event is static and its listener holds a reference to the local counter, so the listener
  // must be gone before this function returns.
  LoadingBar::OnLoadingCompleted.removeOwner(nullptr);
}

class KeepAlive : public ngtest::EngineTest {
 protected:
  void TearDown() override {
    LiveScript::isCreated = false;
    LiveObject::instance.reset();
    LiveSound::instance.reset();
    MakeLiveObject::instance.reset();
    ngtest::EngineTest::TearDown();
  }
  // Returns a handle and not a pointer because a holder may destroy its own object; the handle
  // then tests false, where a pointer would dangle.
  template <typename T>
  ng::Handle<ng::SceneObject> holder(const char* name) {
    ng::SceneObject* o = engine().createObject(name);
    o->addComponent<T>();
    return o->handle();
  }
};

TEST_F(KeepAlive, EachHolderKeepsItsRuleAcrossTwoLoads) {
  struct Row {
    ng::Handle<ng::SceneObject> first, second;
    bool secondKept;
    const char* what;
  };
  // Braced initializers run from left to right, so the first copy of each pair exists before the
  // second. The code after the loop picks rows by index, 2 for LiveObject and 4 for LiveScript, so
  // a new row belongs at the end.
  std::vector<Row> rows = {
      {holder<DonotDestroy>("D1"), holder<DonotDestroy>("D2"), true, "DonotDestroy keeps every copy"},
      {holder<MakeLiveObject>("M1"), holder<MakeLiveObject>("M2"), false, "MakeLiveObject keeps one"},
      {holder<LiveObject>("O1"), holder<LiveObject>("O2"), false, "LiveObject keeps one"},
      {holder<LiveSound>("S1"), holder<LiveSound>("S2"), false, "LiveSound keeps one"},
      {holder<LiveScript>("L1"), holder<LiveScript>("L2"), false, "LiveScript keeps one by its flag"},
  };
  step();
  // The second load shows that the survivors are kept for good and not just through one scene
  // change.
  for (const char* scene : {"CoreTest", "CoreTestB"}) {
    engine().loadScene(scene);
    step();
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + " after " + scene);
      EXPECT_TRUE(r.first);
      EXPECT_EQ(static_cast<bool>(r.second), r.secondKept);
    }
  }
  // A destroyed instance counts as absent: the next copy takes over and is kept.
  ng::destroyImmediate(rows[2].first.get());
  ng::Handle<ng::SceneObject> next = holder<LiveObject>("O3");
  step();
  engine().loadScene("CoreTest");
  step();
  EXPECT_TRUE(next);
  // The flag of LiveScript outlives its object.
  ng::destroyImmediate(rows[4].first.get());
  // No LiveScript is left at this point, yet the new copy is gone after one step without any load,
  // whereas O3 took the empty place.
  ng::Handle<ng::SceneObject> late = holder<LiveScript>("L3");
  step();
  EXPECT_FALSE(late);
}

}  // namespace
