#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "progression/map_fixture.h"
#include "services/LevelSelectionMusic.h"
#include "services/SoundManager.h"
#include "services/SoundSetting.h"

namespace {

class SoundSettingsTest : public maptest::MapTest {
 protected:
  void load(const char* scene) {
    ASSERT_TRUE(engine().loadSceneNow(scene)) << scene;
    step();
  }
  // A run of the game ends and a new one starts on the same data folder, statics back to their defaults.
  void newRun() {
    engine_.reset();
    maptest::resetStatics();
    startEngine();
  }
  static float music() { return SoundManager::BgMusicVolume(); }
  static float effects() { return SoundManager::SoundVolume(); }
};

TEST_F(SoundSettingsTest, VolumesFollowTheSwitchesAndTheScene) {
  struct Case {
    int musicPref, soundPref;
    float mapMusic, levelMusic, fx;
  };
  for (Case c : {Case{1, 1, 0, 0.25f, 1}, Case{0, 1, 0, 0, 1}, Case{1, 0, 0, 0.25f, 0}, Case{0, 0, 0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.musicPref) + std::to_string(c.soundPref));
    newRun();
    ng::Prefs::setInt("MusicPreference", c.musicPref);
    ng::Prefs::setInt("SoundPreference", c.soundPref);
    ng::LogCapture log;
    load("FirstScene");
    // The manager wakes on the map: its gameplay music is silent.
    EXPECT_EQ(music(), c.mapMusic);
    EXPECT_EQ(effects(), c.fx);
    EXPECT_EQ(log.count("SoundVolume " + std::string(c.fx == 0 ? "0" : "1")), 4);
    load("CoreTest");
    EXPECT_FLOAT_EQ(music(), c.levelMusic);
    EXPECT_EQ(effects(), c.fx);
    // Back on the map the gameplay music is silenced again; the effects keep their volume.
    SoundManager::SoundVolume(0.5f);
    load("FirstScene");
    EXPECT_EQ(music(), 0);
    EXPECT_EQ(effects(), 0.5f);
  }
}

TEST_F(SoundSettingsTest, ToggledSwitchesHoldAcrossLoadsRestartsAndNewRuns) {
  load("FirstScene");
  SoundManager::ToggleMusic();
  SoundManager::ToggleSound();
  EXPECT_EQ(music(), 0);
  EXPECT_EQ(effects(), 0);
  EXPECT_TRUE(SoundManager::IsMusicOffPrefs());
  for (const char* scene : {"CoreTest", "CoreTest", "FirstScene", "Level1", "FirstScene"}) {
    SCOPED_TRACE(scene);
    load(scene);
    EXPECT_EQ(music(), 0);
    EXPECT_EQ(effects(), 0);
  }
  newRun();
  load("CoreTest");
  EXPECT_TRUE(SoundManager::IsMusicOffPrefs());
  EXPECT_TRUE(SoundManager::IsSoundOffPrefs());
  load("FirstScene");
  EXPECT_EQ(effects(), 0);
  // Toggling twice comes back on at the switch's volumes.
  SoundManager::ToggleMusic();
  SoundManager::ToggleSound();
  EXPECT_EQ(ng::Prefs::getInt("MusicPreference"), 1);
  EXPECT_FLOAT_EQ(music(), 0.25f);
  EXPECT_EQ(effects(), 1.0f);
  // A pause silences the music without touching the saved choice.
  SoundManager::BgMusicVolume(0);
  EXPECT_TRUE(SoundManager::IsMusicOff());
  EXPECT_FALSE(SoundManager::IsMusicOffPrefs());
}

TEST_F(SoundSettingsTest, TheSoundSwitchGatesTheCameraListenerInEveryScene) {
  load("FirstScene");
  // A fresh store reads "ON" once the switch has woken.
  EXPECT_EQ(ng::Prefs::getString("SOUND"), "ON");
  SoundSetting* setting = ng::findObjectOfType<SoundSetting>();
  ASSERT_NE(setting, nullptr);
  EXPECT_FALSE(setting->soundsGroup->activeSelf());
  setting->settingSound();
  EXPECT_TRUE(setting->soundsGroup->activeSelf());
  setting->setSound(true);
  EXPECT_EQ(ng::Prefs::getString("SOUND"), "OFF");
  EXPECT_EQ(setting->txt->text, "OFF");
  step();
  ng::AudioListener* listener = ng::Camera::main()->object().getComponent<ng::AudioListener>();
  EXPECT_FALSE(listener->enabled());
  // Something else turning it on is undone in the next frame.
  listener->setEnabled(true);
  step();
  EXPECT_FALSE(listener->enabled());
  // The keeper lives on across loads and a level has its own camera.
  load("Level1");
  step();
  EXPECT_FALSE(ng::Camera::main()->object().getComponent<ng::AudioListener>()->enabled());
  struct Saved {
    const char* value;
    bool on;
  };
  for (Saved s : {Saved{"OFF", false}, Saved{"ON", true}, Saved{"off", true}, Saved{"", true}}) {
    SCOPED_TRACE(s.value);
    newRun();
    ng::Prefs::setString("SOUND", s.value);
    load("FirstScene");
    step();
    EXPECT_EQ(SoundSetting::isSoundOn, s.on);
    EXPECT_EQ(ng::Camera::main()->object().getComponent<ng::AudioListener>()->enabled(), s.on);
  }
}

TEST_F(SoundSettingsTest, TheMapPlaysItsOwnMusicAndItsSoundsOnlyWithEffectsOn) {
  load("FirstScene");
  LevelSelectionMusic* m = LevelSelectionMusic::instance.get();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->musicAudio->isPlaying());
  EXPECT_TRUE(m->musicAudio->loop());
  SoundManager::ToggleSound();
  m->StarCollectButtonSound();
  m->LevelUnlockButtonSound();
  m->ButtonSound();
  EXPECT_FALSE(m->buttonAudioSource->isPlaying());
  SoundManager::ToggleSound();
  m->StarCollectButtonSound();
  EXPECT_TRUE(m->buttonAudioSource->isPlaying());

  newRun();
  ng::Prefs::setInt("MusicPreference", 0);
  load("FirstScene");
  m = LevelSelectionMusic::instance.get();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->musicAudio->isPlaying());
  EXPECT_EQ(m->musicAudio->volume(), 0);
}

}  // namespace
