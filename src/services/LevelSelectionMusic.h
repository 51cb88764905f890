#pragma once
// The level map's own music and its one-shot sounds (button, star collected, level unlocked). The map
// music is the sound source on this object; the one-shots play on buttonAudioSource and stay silent while
// the effects are switched off.
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace ng {
class AudioClip;
class AudioSource;
class Texture;
}  // namespace ng

class LevelSelectionMusic : public ng::Component {
 public:
  static inline ng::Handle<LevelSelectionMusic> instance;
  std::shared_ptr<ng::AudioClip> buttonSound, starCollectedSound, levelUnlockSound;
  ng::Handle<ng::AudioSource> buttonAudioSource;
  static inline const std::string musicName = "BgMusic2";
  ng::Handle<ng::AudioSource> musicAudio;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }

  void ButtonSound();
  void StarCollectButtonSound();
  void LevelUnlockButtonSound();

 private:
  void playOnce(const std::shared_ptr<ng::AudioClip>& clip);
};

// A settings panel that only shows the state of the two switches (it changes no volume when clicked).
class SoundSettings : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> soundButton, musicButton;
  std::shared_ptr<ng::Texture> soundOn, soundOff, musicOn, musicOff;
  void onFirstFrame() override;
  void musicSwitchClicked();
  void soundSwitchClicked();
};

// A menu-music player kept across loads; it plays while the target flag is "menu".
class MusicPlayingScript : public ng::Component {
 public:
  static inline ng::Handle<MusicPlayingScript> instance;
  static inline bool isCreated = false;
  static inline std::string targetMusicFlag;
  static inline int isMusicOn = 0;
  static inline ng::Handle<ng::AudioSource> backgroungMusic;
  std::string currentMusicFlag;
  std::shared_ptr<ng::AudioClip> bgMusic, buttonSound, cashSpentSound;

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void playButtonSound();
  void playCashSound();
};
