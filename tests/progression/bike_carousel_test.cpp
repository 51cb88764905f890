// The bike carousel on a fixture with four bikes: first visit, stepping, arrows at the ends, the bike
// kept across visits, starting the chosen level, and the video path on and off a phone.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progression/BikeSelection.h"
#include "progression/ScrollLevel.h"
#include "support/engine_fixture.h"

namespace {

// The bikes and the UI are separate roots, and the BikeSelection component reaches them by path,
// so a renamed object needs its "ref" changed as well. No bike status is given here: it comes from
// the prefs store.
const char* kCarousel = R"({"objects": [
  {"name": "Bikes", "children": [
    {"name": "Bike1", "position": [0, 1, 5]}, {"name": "Bike2", "position": [0, 1, 5]},
    {"name": "Bike3", "position": [0, 1, 5]}, {"name": "Bike4", "position": [0, 1, 5]}]},
  {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Select", "components": [{"type": "RectTransform"}]},
    {"name": "Watch", "components": [{"type": "RectTransform"}]},
    {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
    {"name": "Next", "components": [{"type": "RectTransform"}]},
    {"name": "Right", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
    {"name": "Left", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]}]},
  {"name": "Carousel", "components": [{"type": "BikeSelection",
    "selectBike": {"ref": "UI/Select"}, "watchAdButton": {"ref": "UI/Watch"}, "loading": {"ref": "UI/Back"},
    "nextLevelLoading": {"ref": "UI/Next"}, "rightButton": {"ref": "UI/Right"}, "leftButton": {"ref": "UI/Left"},
    "bikeModels": [{"ref": "Bikes/Bike1"}, {"ref": "Bikes/Bike2"}, {"ref": "Bikes/Bike3"}, {"ref": "Bikes/Bike4"}]}]}]})";

class BikeCarouselTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // selectedItem is static and decides which bike a visit starts on, so each test begins from
    // the first one.
    BikeSelection::selectedItem = 0;
  }
  // Builds the scene and runs one frame before handing out the carousel, so the tests see it after
  // its start-up work.
  BikeSelection* visit() {
    build(kCarousel);
    step();
    return BikeSelection::instance.get();
  }
  // The tests count on find passing over inactive objects: a hidden control gives null although it
  // still exists.
  static bool shown(const char* name) { return ng::SceneObject::find(name) != nullptr; }
  // Gives the bike's number when exactly one is active, else minus the number of active bikes: 0
  // for none, -2 for two. One comparison thus checks both which bike is up and that no other is.
  static int bikeOnShow() {
    int on = -1, count = 0;
    for (int i = 1; i <= 4; ++i)
      if (shown(("Bike" + std::to_string(i)).c_str())) on = i, ++count;
    return count == 1 ? on : -count;
  }
};

TEST_F(BikeCarouselTest, FirstVisitOpensBikeOneOnly) {
  BikeSelection* c = visit();
  EXPECT_EQ(ng::Prefs::getInt("BikeStatus_1"), 1);
  for (int n = 2; n <= 4; ++n) {
    EXPECT_TRUE(ng::Prefs::hasKey("BikeStatus_" + std::to_string(n)));
    // The default of 9 would show up if the key were absent, so the 0 is known to be a stored
    // value.
    EXPECT_EQ(ng::Prefs::getInt("BikeStatus_" + std::to_string(n), 9), 0);
  }
  EXPECT_EQ(ng::Prefs::getInt("FistTimeFlagFobBike"), 1);
  EXPECT_EQ(bikeOnShow(), 1);
  EXPECT_TRUE(shown("Select"));
  EXPECT_FALSE(shown("Watch"));
  EXPECT_FALSE(shown("Left"));
  EXPECT_TRUE(shown("Right"));
  EXPECT_FALSE(shown("Back"));
  EXPECT_FALSE(shown("Next"));
  // A bike that slides out rests at one of these: a tap on the right arrow leaves the first bike
  // at x 15.
  EXPECT_FLOAT_EQ(c->leftXPos, -15);
  EXPECT_FLOAT_EQ(c->rightXPos, 15);
}

TEST_F(BikeCarouselTest, TwoTapsDuringASlideMoveOneBike) {
  BikeSelection* c = visit();
  c->rightButtonClicked();
  stepSeconds(0.3f);
  // At 0.3 s the first slide is still running, so this tap is dropped, not queued. After 0.5 s in
  // all the slide is over and isButtonPressed is down again, which lets the next tap through.
  c->rightButtonClicked();
  EXPECT_EQ(c->count, 1);
  stepSeconds(0.2f);
  EXPECT_FALSE(c->isButtonPressed);
  // The new bike rests where the first one did; the old one waits off to the right.
  EXPECT_NEAR(ng::SceneObject::find("Bike2")->transform().localPosition().x, 0, 1e-4);
  EXPECT_NEAR(ng::SceneObject::find("Bike1")->transform().localPosition().x, 15, 1e-4);
  EXPECT_TRUE(shown("Watch"));
  EXPECT_FALSE(shown("Select"));
}

TEST_F(BikeCarouselTest, ArrowsDisappearAtTheEnds) {
  BikeSelection* c = visit();
  // Five taps on four bikes: three move and the last two meet the end. count starts from 0, so 3
  // means Bike4. The half second after each tap lets the slide finish, or the next tap would be
  // dropped for the wrong reason.
  for (int i = 0; i < 5; ++i) {
    c->rightButtonClicked();
    stepSeconds(0.5f);
  }
  EXPECT_EQ(c->count, 3);
  EXPECT_FALSE(shown("Right"));
  EXPECT_TRUE(shown("Left"));
  for (int i = 0; i < 5; ++i) {
    c->leftButtonClicked();
    stepSeconds(0.5f);
  }
  EXPECT_EQ(c->count, 0);
  EXPECT_EQ(bikeOnShow(), -2);  // the old bike stays where it slid to until the next slide
  EXPECT_TRUE(shown("Right"));
  EXPECT_FALSE(shown("Left"));
}

TEST_F(BikeCarouselTest, TheBikeSteppedToIsKeptForTheNextVisit) {
  BikeSelection* c = visit();
  c->rightButtonClicked();
  stepSeconds(0.5f);
  c->rightButtonClicked();
  stepSeconds(0.5f);
  // The carousel, the bikes and the UI have to be gone before the second build, or lookups by name
  // could meet two objects called the same. SetUp doesn't run again in between, so selectedItem
  // isn't reset for the second visit.
  ng::destroyImmediate(&c->object());
  for (const char* n : {"Bikes", "UI"}) ng::destroyImmediate(ng::SceneObject::find(n));
  step();
  c = visit();
  // Two steps from the first bike give index 2, which is Bike3. It was never opened, so the video
  // button is up in place of the select button.
  EXPECT_EQ(c->count, 2);
  EXPECT_EQ(bikeOnShow(), 3);
  EXPECT_TRUE(shown("Watch"));
}

TEST_F(BikeCarouselTest, AnOpenBikeRidesTheChosenRunnerLevel) {
  ScrollLevel::selectedLevel = 7;
  BikeSelection* c = visit();
  // Bike 1 is open after a first visit, so the level can start without any unlocking.
  c->onSelectedBike();
  step(2);
  EXPECT_EQ(engine().activeScene().name, "level7");
  // selectedLevel is static and this fixture's SetUp doesn't reset it, so the test puts it back
  // itself.
  ScrollLevel::selectedLevel = 1;
}

// The chosen level's scene is "level" + the number; with no such scene (the runner levels end at 40) the
// carousel stays up.
TEST_F(BikeCarouselTest, SelectingAnOpenBikeLoadsTheChosenLevel) {
  ScrollLevel::selectedLevel = 41;
  BikeSelection* c = visit();
  ng::LogCapture log;
  // Quiet mode covers only the expected error: the capture still receives the line, as the check
  // below shows.
  ng::logging::setQuiet(true);
  c->onSelectedBike();
  step(2);
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("Scene 'level41' couldn't be loaded"));
  EXPECT_TRUE(shown("Next"));
  EXPECT_TRUE(BikeSelection::instance);
  // A locked bike does nothing further.
  c->rightButtonClicked();
  stepSeconds(0.5f);
  // The line from the first attempt would still be in the capture and would spoil the check that
  // level41 isn't named again.
  log.clear();
  ng::logging::setQuiet(true);
  c->onSelectedBike();
  ng::logging::setQuiet(false);
  EXPECT_FALSE(log.contains("level41"));
  ScrollLevel::selectedLevel = 1;
}

TEST_F(BikeCarouselTest, AVideoOpensTheBikeAtOnceOffAPhoneAndNotOnOne) {
  BikeSelection* c = visit();
  c->rightButtonClicked();
  stepSeconds(0.5f);
  // count is 1 here, but the prefs keys are numbered from 1, so the bike on show is BikeStatus_2.
  // Away from a phone the reward comes within the call, and no frame has to pass before the store
  // and the buttons change.
  c->OnWatchRewardAd();
  EXPECT_EQ(ng::Prefs::getInt("BikeStatus_2"), 1);
  EXPECT_EQ(ng::Prefs::getInt("countUnLockBikes"), 1);
  EXPECT_TRUE(shown("Select"));
  EXPECT_FALSE(shown("Watch"));

  // The platform reads as Android until this object goes out of scope at the end of the test.
  ng::Platform::ScopedKind phone(ng::Platform::Kind::Android);
  c->rightButtonClicked();
  stepSeconds(0.5f);
  c->OnWatchRewardAd();
  // A whole second passes, so a reward that came late would be caught too. Bike 3 stays locked and
  // the count of opened bikes stays at 1.
  stepSeconds(1.0f);
  EXPECT_EQ(ng::Prefs::getInt("BikeStatus_3"), 0);
  EXPECT_EQ(ng::Prefs::getInt("countUnLockBikes"), 1);
  EXPECT_TRUE(shown("Watch"));
}

TEST_F(BikeCarouselTest, AnyNonZeroStateIsOpen) {
  // With the first-visit flag already set, the visit writes no starting states. That is why
  // BikeStatus_1 is still 0 at the end, where a first visit would have made it 1.
  ng::Prefs::setInt("FistTimeFlagFobBike", 1);
  ng::Prefs::setInt("BikeStatus_1", 0);
  // Open means "not 0" rather than "above 0", so even -3 brings up the select button.
  ng::Prefs::setInt("BikeStatus_2", -3);
  BikeSelection::selectedItem = 1;
  BikeSelection* c = visit();
  EXPECT_EQ(c->count, 1);
  EXPECT_TRUE(shown("Select"));
  EXPECT_EQ(ng::Prefs::getInt("BikeStatus_1"), 0);
}

// The shipped carousel at two window sizes: its fitted controls stay inside the window, and a click on
// the drawn right arrow steps to the next bike.
TEST_F(BikeCarouselTest, TheShippedCarouselFitsTheWindowAndItsArrowTakesClicks) {
  // One wide window (16:9) and one narrower one (4:3), so the fitting is tried on two shapes and
  // not only on two scales.
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Each size starts from a fresh engine, so the carousel of the previous window isn't still
    // around.
    startEngine();
    ng::Screen::setSize(w, h);
    BikeSelection::selectedItem = 0;
    engine().loadSceneNow("BikeSelection");
    step(2);
    const ng::Rect window{0, 0, static_cast<float>(w), static_cast<float>(h)};
    for (const char* name : {"Title", "RightArrow", "Back", "SelectBike"}) {
      ng::SceneObject* o = ng::SceneObject::find(name);
      ASSERT_NE(o, nullptr) << name;
      const ng::Rect r = o->getComponent<ng::RectTransform>()->screenRect();
      EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= window.xMax() && r.yMax() <= window.yMax()) << name;
    }
    // A null result means that no control took the click. The test stops there, because the count
    // below would then say nothing about the arrow.
    ASSERT_NE(engine().system<ng::UiSystem>()->clickByName("RightArrow"), nullptr);
    stepSeconds(1.0f);
    EXPECT_EQ(BikeSelection::instance->count, 1);
  }
  // The window size outlives this test, so it goes back to 1280 x 720 for the tests that follow.
  ng::Screen::setSize(1280, 720);
}

}  // namespace
