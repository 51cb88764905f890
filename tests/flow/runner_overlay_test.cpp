// The persistent overlay in the runner level "level1": its splash comes down when the level starts,
// whether the level made the overlay or found it kept with the shutter down, and a won ride opens the
// overlay's result panel, whose button leads back to "FirstScene".
#include <gtest/gtest.h>

#include <string>

#include "flow/GameplayOn.h"
#include "flow/GlobalValues.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/UIManager.h"
#include "outcome_fixture.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;

class RunnerOverlay : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resetStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    resetStatics();
  }
  static void resetStatics() {
    ngtest::resetRaceStatics();
    flowtest::resetLevelStatics();
    LevelSelectionUImanager::instance.reset();
    GlobalValues::gameStarted = false;
    GameplayOn::gameStarted = false;
  }
  void click(float x, float y) {
    ng::Input::injectPointer(x, y, true);
    step();
    ng::Input::injectPointer(x, y, false);
    step();
  }
  static int overlays() {
    int n = 0;
    for (LevelSelectionUImanager* o : ng::findObjectsOfType<LevelSelectionUImanager>()) n += o != nullptr;
    return n;
  }
  // The overlay as the hub holds it, kept across loads, with its shutter pulled down as the map does
  // before it loads a level.
  LevelSelectionUImanager* keptOverlayWithTheShutterDown() {
    build(R"({"objects": [{"name": "LevelSelectionUImanager", "template": "templates/LevelSelectionUImanager.json"}]})");
    step();
    LevelSelectionUImanager* o = LevelSelectionUImanager::instance.get();
    if (!o) return nullptr;
    o->splashScreen->setActive(false);
    o->shutterDown();
    return o;
  }
};

TEST_F(RunnerOverlay, TheSplashComesDownWhenTheLevelStarts) {
  struct Case {
    const char* how;
    bool kept;  // the overlay came with the player, its shutter down
    int home;   // the saved "home" the level reads; -1 for none (a fresh store)
  };
  const Case cases[] = {
      {"opened by itself on a fresh store", false, -1},
      {"entered with the kept overlay's shutter down", true, 1},
      {"restarted straight into play with the kept overlay", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    startEngine();
    resetStatics();
    ng::Prefs::deleteAll();
    LevelSelectionUImanager* kept = nullptr;
    if (c.kept) {
      kept = keptOverlayWithTheShutterDown();
      ASSERT_NE(kept, nullptr);
      ASSERT_TRUE(kept->splashScreen->activeSelf());
    }
    if (c.home >= 0) ng::Prefs::setInt("home", c.home);
    ASSERT_TRUE(engine().loadSceneNow("level1"));
    step(3);
    LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get();
    ASSERT_NE(overlay, nullptr) << "the level carries the overlay";
    if (kept) {
      EXPECT_EQ(overlay, kept) << "the level's own copy went";
    }
    EXPECT_EQ(overlays(), 1);
    EXPECT_FALSE(overlay->splashScreen->activeSelf());
    EXPECT_FALSE(overlay->gameWin->object().activeSelf());
    UIManager* ui = UIManager::instance.get();
    ASSERT_TRUE(ui && ui->mainScreenCanvas);
    EXPECT_EQ(ui->mainScreenCanvas->activeInHierarchy(), c.home != 0) << "the home screen, unless straight into play";
    EXPECT_EQ(GlobalValues::gameStarted, c.home == 0);
    if (c.home == 0) continue;
    // Nothing of the overlay lies over the home screen's play button.
    click(1080, 620);
    EXPECT_TRUE(GlobalValues::gameStarted) << "the play button took the tap";
  }
}

TEST_F(RunnerOverlay, AWonRideOpensTheResultPanelWhoseButtonLeadsBackToTheHub) {
  ASSERT_TRUE(engine().loadSceneNow("level1"));
  ng::Input* input = engine().system<ng::Input>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->loadScript(kAssets + "/../docs/shots/runner-complete.input"));
  LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get();
  ASSERT_NE(overlay, nullptr);
  ng::CanvasGroup* panel = overlay->gameWin.get();
  ASSERT_NE(panel, nullptr);
  int frames = 0;
  while (!panel->object().activeInHierarchy() && frames < 2400) {
    step();
    ++frames;
  }
  ASSERT_TRUE(panel->object().activeInHierarchy()) << "no result panel after " << frames << " frames";
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), 1);
  EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
  EXPECT_TRUE(overlay->gameWinning->activeSelf());
  EXPECT_FALSE(overlay->gameLoose->activeSelf());
  EXPECT_FALSE(overlay->splashScreen->activeSelf());
  ng::Transform* heading = panel->transform().find("Heading");
  ng::Transform* result = panel->transform().find("Description");
  ASSERT_TRUE(heading && result);
  EXPECT_EQ(heading->object().getComponent<ng::Text>()->text, "You");
  EXPECT_EQ(result->object().getComponent<ng::Text>()->text, "Win");

  // The panel's "Continue" button, below its middle.
  const ng::Handle<LevelSelectionUImanager> kept = overlay;
  click(640, 580);
  step(3);
  EXPECT_EQ(engine().activeScene().name, "FirstScene");
  ASSERT_TRUE(kept) << "the overlay came along";
  EXPECT_EQ(overlays(), 1);
  EXPECT_TRUE(kept->isFaded);
  EXPECT_FALSE(kept->splashScreen->activeSelf());
  EXPECT_FALSE(kept->gameWin->object().activeSelf());
}

}  // namespace
