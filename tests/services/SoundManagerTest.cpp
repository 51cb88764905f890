/*
 * Checks the saved music and sound choices against the volumes in effect. A saved 0 means off and
 * 1 means on, and a missing entry counts as on. A manager applies the choices when it wakes, while
 * a toggle changes choice and volume together. Choice and volume are reached through static
 * functions, so a volume can be muted alone and a toggle goes on working after the manager is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "platform/prefs/prefs.h"
#include "services/SoundManager.h"
#include "support/engine_fixture.h"

namespace {

using SoundManagerTest = ngtest::EngineTest;

SoundManager* addManager(const char* name = "Sound") {
  return ng::SceneObject::create(name)->addComponent<SoundManager>();
}

TEST_F(SoundManagerTest, FreshInstallPlaysBoth) {
  EXPECT_FALSE(SoundManager::IsMusicOffPrefs());
  EXPECT_FALSE(SoundManager::IsSoundOffPrefs());
  addManager();
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1.0f);
}

TEST_F(SoundManagerTest, SavedChoicesMuteAtWake) {
  ng::Prefs::setInt("MusicPreference", 0);
  ng::Prefs::setInt("SoundPreference", 0);
  addManager();
  EXPECT_TRUE(SoundManager::IsMusicOff());
  EXPECT_TRUE(SoundManager::IsSoundOff());
}

TEST_F(SoundManagerTest, TogglesFlipChoiceAndVolume) {
  addManager();
  SoundManager::ToggleMusic();
  // The default of -9 is no valid choice, so a 0 here must have been stored.
  EXPECT_EQ(ng::Prefs::getInt("MusicPreference", -9), 0);
  EXPECT_TRUE(SoundManager::IsMusicOffPrefs());
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.0f);
  SoundManager::ToggleMusic();
  EXPECT_EQ(ng::Prefs::getInt("MusicPreference", -9), 1);
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.25f);

  SoundManager::ToggleSound();
  EXPECT_TRUE(SoundManager::IsSoundOffPrefs());
  EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.0f);
  SoundManager::ToggleSound();
  EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1.0f);
}

// A pause mutes the music without touching the saved choice.
TEST_F(SoundManagerTest, VolumeAndSavedChoiceAreSeparate) {
  addManager();
  SoundManager::BgMusicVolume(0.0f);
  EXPECT_TRUE(SoundManager::IsMusicOff());
  EXPECT_FALSE(SoundManager::IsMusicOffPrefs());
}

TEST_F(SoundManagerTest, FirstManagerIsKeptAndTogglesWorkWithoutOne) {
  SoundManager* first = addManager("First");
  // A handle, because the duplicate is destroyed within a frame and a raw pointer would dangle.
  ng::Handle<SoundManager> second(addManager("Second"));
  step();
  EXPECT_FALSE(second);
  EXPECT_EQ(SoundManager::instance.get(), first);

  ng::destroy(&first->object());
  step();
  EXPECT_FALSE(SoundManager::instance);
  SoundManager::ToggleMusic();
  EXPECT_TRUE(SoundManager::IsMusicOffPrefs());
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.0f);
}

}  // namespace
