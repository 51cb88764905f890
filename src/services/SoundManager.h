#pragma once
// The persistent sound manager and the player's saved music and sound switches. The switches live in
// the store and work without a manager; volumes need the live manager. Until the sound sources arrive
// the manager keeps the two volumes itself, in the place the sources' volumes will take.
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class SoundManager : public ng::Component {
 public:
  static inline const std::string SOUND_PREF_KEY{PrefsTable::SoundPreference.key};
  static constexpr int SOUND_OFF = 0;
  static constexpr int SOUND_ON = 1;
  static inline const std::string MUSIC_PREF_KEY{PrefsTable::MusicPreference.key};
  static constexpr int MUSIC_OFF = 0;
  static constexpr int MUSIC_ON = 1;

  static inline ng::Handle<SoundManager> instance;

  // Keeps the first manager across scene loads and sets the volumes from the saved switches; the map
  // scene "FirstScene" plays its own music, so there the gameplay music starts silent.
  void onWake() override;

  // Volumes of the live manager; without one, reads give 0 (silent, so off) and writes do nothing.
  static float BgMusicVolume();
  static void BgMusicVolume(float volume);
  static float SoundVolume();
  static void SoundVolume(float volume);
  static bool IsMusicOff();
  static bool IsSoundOff();

  // The saved choices alone (default on), whatever the volumes are at the moment.
  static bool IsMusicOffPrefs();
  static bool IsSoundOffPrefs();
  // Switch the saved choice and set the volume to match: 0, or GlobalValues::musicValue / audioValue.
  // Without a live manager only the choice is saved.
  static void ToggleMusic();
  static void ToggleSound();

 private:
  float bgMusicVolume_ = 0.0f;
  float soundFxVolume_ = 0.0f;
};
