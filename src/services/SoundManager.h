#pragma once
// The persistent sound manager and the player's saved music and sound switches. The switches live in
// the store and work without a manager; volumes are those of the live manager's two sound sources, the
// music and the effects, which it adds to its own object when it wakes.
#include <memory>
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {
class AudioClip;
class AudioSource;
}  // namespace ng

class SoundManager : public ng::Component {
 public:
  static inline const std::string SOUND_PREF_KEY{PrefsTable::SoundPreference.key};
  static constexpr int SOUND_OFF = 0;
  static constexpr int SOUND_ON = 1;
  static inline const std::string MUSIC_PREF_KEY{PrefsTable::MusicPreference.key};
  static constexpr int MUSIC_OFF = 0;
  static constexpr int MUSIC_ON = 1;

  static inline ng::Handle<SoundManager> instance;

  // ---- Authored clips.
  std::shared_ptr<ng::AudioClip> bgGameplayMusics;
  std::shared_ptr<ng::AudioClip> UIButtonSound, oppCarBlastSound, plrCarBlastSound, boxDestroySound, lvlCompleteSound;
  // ---- The two sources, created when the manager wakes.
  ng::Handle<ng::AudioSource> bgMusicAudioSource, soundFxAudioSource;
  bool fadeOutSound = false, fadeInSound = false;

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

  // One-shots on the effects source. The click plays whatever the volume; the blasts stay silent while
  // the effects are switched off.
  void ButtonSound();
  void PlayerCarBlastSound();
  void OppCarBlastSound();
  void PlayBoxDestroySound();
  void PlayLevelCompleteSound();
  void PlayClipSound(std::shared_ptr<ng::AudioClip> clip);

  void onFirstFrame() override;
  // After every scene load the volumes follow the saved switches again; on the map the gameplay music
  // stays silent whatever the screen before it left playing.
  void onSceneLoaded() override;

  // Kept for callers that stop or start the gameplay music; the music loops on its own source.
  static void StopMusic() {}
  static void PlayMusic(std::shared_ptr<ng::AudioClip>) {}

 private:
  void playOnEffects(const std::shared_ptr<ng::AudioClip>& clip);
};
