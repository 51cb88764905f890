#include "services/SoundManager.h"

#include "flow/GlobalValues.h"
#include "flow/PrefsTable.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

NG_COMPONENT(SoundManager) {}

void SoundManager::onWake() {
  if (instance && instance.get() != this) {
    ng::destroy(&object());
    return;
  }
  instance = this;
  ng::keepAcrossLoads(&object());
  bgMusicVolume_ = GlobalValues::musicValue;
  soundFxVolume_ = GlobalValues::audioValue;
  if (IsMusicOffPrefs()) bgMusicVolume_ = 0.0f;
  if (IsSoundOffPrefs()) soundFxVolume_ = 0.0f;
  if (ng::engine().activeScene().name == "FirstScene") bgMusicVolume_ = 0.0f;
}

float SoundManager::BgMusicVolume() { return instance ? instance->bgMusicVolume_ : 0.0f; }
void SoundManager::BgMusicVolume(float volume) {
  if (instance) instance->bgMusicVolume_ = volume;
}
float SoundManager::SoundVolume() { return instance ? instance->soundFxVolume_ : 0.0f; }
void SoundManager::SoundVolume(float volume) {
  if (instance) instance->soundFxVolume_ = volume;
}
bool SoundManager::IsMusicOff() { return BgMusicVolume() == 0.0f; }
bool SoundManager::IsSoundOff() { return SoundVolume() == 0.0f; }

bool SoundManager::IsMusicOffPrefs() { return PrefsTable::MusicPreference.getInt() == MUSIC_OFF; }
bool SoundManager::IsSoundOffPrefs() { return PrefsTable::SoundPreference.getInt() == SOUND_OFF; }

void SoundManager::ToggleMusic() {
  const bool wasOn = PrefsTable::MusicPreference.getInt() == MUSIC_ON;
  PrefsTable::MusicPreference.setInt(wasOn ? MUSIC_OFF : MUSIC_ON);
  BgMusicVolume(wasOn ? 0.0f : GlobalValues::musicValue);
}

void SoundManager::ToggleSound() {
  const bool wasOn = PrefsTable::SoundPreference.getInt() == SOUND_ON;
  PrefsTable::SoundPreference.setInt(wasOn ? SOUND_OFF : SOUND_ON);
  SoundVolume(wasOn ? 0.0f : GlobalValues::audioValue);
}
