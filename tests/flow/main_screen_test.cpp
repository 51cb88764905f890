// Level1's main screen under the pointer: the settings with their two switches, then play.
#include <gtest/gtest.h>

#include "flow/FirstScreenManager.h"
#include "flow/GamePlayUIManager.h"
#include "flow/UIManager.h"
#include "outcome_fixture.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "services/SoundManager.h"

namespace {

class MainScreen : public ngtest::EngineTest {
 protected:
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

}  // namespace
