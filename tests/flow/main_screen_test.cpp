// Level1's main screen under the pointer: the settings with their two switches, then play.
#include <gtest/gtest.h>

#include "flow/FirstScreenManager.h"
#include "flow/GamePlayUIManager.h"
#include "flow/UIManager.h"
#include "outcome_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/platform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/SoundManager.h"
#include "services/StoreLinks.h"

namespace {

class MainScreen : public ngtest::EngineTest {
 protected:
  // The statics are reset before Level1 loads, because its components read them as they start, and
  // the instances are fetched only after three frames. A null among them stops the test here
  // instead of crashing it later.
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
    flowtest::resetLevelStatics();
    ASSERT_TRUE(engine().loadSceneNow("Level1"));
    step(3);
    ui = UIManager::instance.get();
    first = FirstScreenManager::instance.get();
    ASSERT_TRUE(ui && first && ui->mainScreenCanvas);
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
    flowtest::resetLevelStatics();
  }
  // Press and release fall in separate frames, so the interface sees the button go down and then
  // up.
  void click(float x, float y) {
    ng::Input::injectPointer(x, y, true);
    step();
    ng::Input::injectPointer(x, y, false);
    step();
  }
  UIManager* ui = nullptr;
  FirstScreenManager* first = nullptr;
};

TEST_F(MainScreen, TheSettingsSwitchSoundAndMusicAndThePlayButtonStartsTheRace) {
  EXPECT_TRUE(ui->mainScreenCanvas->activeSelf());
  EXPECT_FALSE(first->SettingsMenu->activeSelf());
  click(1015, 130);
  ASSERT_TRUE(first->SettingsMenu->activeSelf());
  ng::RawImage* sound = ui->soundOnButton->getComponent<ng::RawImage>();
  ng::RawImage* music = ui->musicOnButton->getComponent<ng::RawImage>();
  // The texture is checked before the click as well, which proves that the click switches the
  // sound from on to off.
  EXPECT_EQ(sound->texture, ui->soundOn);
  click(560, 360);
  EXPECT_TRUE(SoundManager::IsSoundOffPrefs());
  EXPECT_EQ(sound->texture, ui->soundOff);
  click(720, 360);
  EXPECT_TRUE(SoundManager::IsMusicOffPrefs());
  EXPECT_EQ(music->texture, ui->musicOff);
  click(640, 470);
  EXPECT_FALSE(first->SettingsMenu->activeSelf());
  EXPECT_FALSE(GamePlayUIManager::isGameStart) << "the settings do not start the race";

  click(790, 130);
  EXPECT_TRUE(GamePlayUIManager::isGameStart);
  EXPECT_FALSE(ui->mainScreenCanvas->activeSelf());
  EXPECT_EQ(ng::Prefs::getInt("help", 0), 1);
  EXPECT_EQ(ng::Prefs::getString("PlayerName", ""), "You");
  EXPECT_TRUE(BikeController::instance->isInPlayScene);
}

// The settings menu's touch link buttons at two window sizes: the canvas scales itself to the window,
// and a tap just inside the drawn rate button opens the store page while one just outside opens nothing.
TEST_F(MainScreen, TheSettingsLinkButtonsTakeTapsWhereTheyAreDrawnAtEveryWindowSize) {
  std::vector<std::string> opened;
  ng::Platform::setUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Each size gets a new engine, so the statics are reset and first is fetched again in the same
    // order as in SetUp; the old pointer belonged to the engine just replaced.
    startEngine();
    ng::Screen::setSize(w, h);
    ngtest::resetRaceStatics();
    flowtest::resetLevelStatics();
    ASSERT_TRUE(engine().loadSceneNow("Level1"));
    step(3);
    first = FirstScreenManager::instance.get();
    ASSERT_TRUE(first);
    // Pointer positions are given from the top of the window.
    auto tap = [&](const ng::Rect& r, float fx, float fy) {
      // Rectangles are measured from the bottom and the pointer from the top, hence the
      // subtraction. For a rectangle with y 100 and height 50 in a window 600 high, the centre is
      // at 600 - 125 = 475. The offsets are fractions of the size from the centre, so 0.5 is the
      // edge.
      click(r.x + r.width * (0.5f + fx), static_cast<float>(h) - (r.y + r.height * (0.5f + fy)));
    };
    auto rectOf = [](const char* name) { return ng::SceneObject::find(name)->getComponent<ng::RectTransform>()->screenRect(); };
    tap(rectOf("SettingsButton"), 0, 0);
    ASSERT_TRUE(first->SettingsMenu->activeSelf());
    opened.clear();
    const ng::Rect rate = rectOf("RateUs");
    // The first two taps miss by a twentieth of the button's size, to the right and below; the
    // third lands just inside the upper right corner.
    tap(rate, 0.55f, 0);
    tap(rate, 0, -0.55f);
    EXPECT_TRUE(opened.empty());
    tap(rate, 0.45f, 0.45f);
    EXPECT_EQ(opened, std::vector<std::string>{StoreLinks::rateUsUrl()});
  }
  // The opener refers to the local vector, so it is removed before the vector goes away.
  ng::Platform::setUrlOpenerForTests({});
  // The window size outlasts the engine, and the fixed click positions of the other test depend on
  // it.
  ng::Screen::setSize(1280, 720);
}

}  // namespace
