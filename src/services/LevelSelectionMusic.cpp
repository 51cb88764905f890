/*
 * Handles sound for the level map, a settings panel and a menu player kept across loads.
 * LevelSelectionMusic finds its music source on waking and starts it on the first frame unless
 * SoundManager reports music off; its one-shots ask SoundManager first too. SoundSettings turns
 * SoundManager's volumes into switch pictures. MusicPlayingScript is driven by static flags:
 * onFrame compares the wanted flag with the last one handled and acts once per change.
 */
#include "services/LevelSelectionMusic.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "services/SoundManager.h"

// musicAudio is not listed because onWake looks it up on this object.
NG_COMPONENT(LevelSelectionMusic) {
  t.field("buttonSound", &LevelSelectionMusic::buttonSound);
  t.field("starCollectedSound", &LevelSelectionMusic::starCollectedSound);
  t.field("levelUnlockSound", &LevelSelectionMusic::levelUnlockSound);
  t.field("buttonAudioSource", &LevelSelectionMusic::buttonAudioSource);
  t.op("ButtonSound", &LevelSelectionMusic::ButtonSound);
  t.op("StarCollectButtonSound", &LevelSelectionMusic::StarCollectButtonSound);
  t.op("LevelUnlockButtonSound", &LevelSelectionMusic::LevelUnlockButtonSound);
}

NG_COMPONENT(SoundSettings) {
  t.field("soundButton", &SoundSettings::soundButton);
  t.field("musicButton", &SoundSettings::musicButton);
  t.field("soundOn", &SoundSettings::soundOn);
  t.field("soundOff", &SoundSettings::soundOff);
  t.field("musicOn", &SoundSettings::musicOn);
  t.field("musicOff", &SoundSettings::musicOff);
  t.op("musicSwitchClicked", &SoundSettings::musicSwitchClicked);
  t.op("soundSwitchClicked", &SoundSettings::soundSwitchClicked);
}

NG_COMPONENT(MusicPlayingScript) {
  t.field("bgMusic", &MusicPlayingScript::bgMusic);
  t.field("buttonSound", &MusicPlayingScript::buttonSound);
  t.field("cashSpentSound", &MusicPlayingScript::cashSpentSound);
  t.op("playButtonSound", &MusicPlayingScript::playButtonSound);
  t.op("playCashSound", &MusicPlayingScript::playCashSound);
}

void LevelSelectionMusic::onWake() {
  // Puts game time back to normal speed, whatever scale was set before the map opened.
  ng::Time::setTimeScale(1.0f);
  instance = this;
  musicAudio = object().getComponent<ng::AudioSource>();
  if (ng::AudioSource* m = musicAudio.get()) m->setLoop(true);
}

void LevelSelectionMusic::onFirstFrame() {
  ng::AudioSource* m = musicAudio.get();
  if (!m) return;
  if (SoundManager::IsMusicOffPrefs()) {
    // Muted as well as not started, so playback begun elsewhere stays silent until the volume is
    // raised.
    m->setVolume(0.0f);
    return;
  }
  m->play();
}

// A missing source or clip plays nothing. The effects switch is not tested here, so each caller
// must do that first.
void LevelSelectionMusic::playOnce(const std::shared_ptr<ng::AudioClip>& clip) {
  if (ng::AudioSource* s = buttonAudioSource.get(); s && clip) s->playOneShot(clip);
}

// Without a live sound manager the effects count as off (its volume reads 0), so nothing plays.
void LevelSelectionMusic::ButtonSound() {
  if (SoundManager::IsSoundOff()) return;
  ng::AudioSource* s = buttonAudioSource.get();
  // While the button source is still busy, for example with a star sound, the click is handed to
  // SoundManager's own button sound.
  if (s && s->isPlaying()) {
    if (SoundManager* m = SoundManager::instance.get()) m->ButtonSound();
    return;
  }
  playOnce(buttonSound);
}

void LevelSelectionMusic::StarCollectButtonSound() {
  if (!SoundManager::IsSoundOff()) playOnce(starCollectedSound);
}

void LevelSelectionMusic::LevelUnlockButtonSound() {
  if (!SoundManager::IsSoundOff()) playOnce(levelUnlockSound);
}

namespace {
void showSprite(ng::SceneObject* button, const std::shared_ptr<ng::Texture>& sprite) {
  if (!button) return;
  if (ng::UiImage* img = button->getComponent<ng::UiImage>()) img->sprite = sprite;
}
}  // namespace

void SoundSettings::onFirstFrame() {
  if (SoundManager::instance) SoundManager::SoundVolume(0.0f);
  // Only a volume of exactly 0 counts as off; 0.01 still shows the "on" picture.
  showSprite(musicButton.get(), SoundManager::BgMusicVolume() == 0.0f ? musicOff : musicOn);
  showSprite(soundButton.get(), SoundManager::SoundVolume() == 0.0f ? soundOff : soundOn);
}

// The picture follows SoundManager's current volume, not the picture on show: at volume 1 a click
// shows musicOff, at 0 it shows musicOn.
void SoundSettings::musicSwitchClicked() {
  if (SoundManager::BgMusicVolume() != 0.0f) {
    showSprite(musicButton.get(), musicOff);
    ng::logf("Music Off!!");
  } else {
    showSprite(musicButton.get(), musicOn);
    ng::logf("Music On!!");
  }
}

void SoundSettings::soundSwitchClicked() {
  if (SoundManager::SoundVolume() != 0.0f) {
    showSprite(soundButton.get(), soundOff);
    ng::logf("Sound Off!!");
  } else {
    showSprite(soundButton.get(), soundOn);
    ng::logf("Sound On!!");
  }
}

void MusicPlayingScript::onWake() {
  ng::keepAcrossLoads(&object());
  // Runs for a later copy too, before it is destroyed below, so the kept player sees "menu" as its
  // target again.
  targetMusicFlag = "menu";
  instance = this;
  if (isCreated) {
    ng::destroy(&object());
    return;
  }
  isCreated = true;
}

// Builds the source in code and stores it in the static handle that onFrame and the one-shots use.
// Setting isMusicOn to 1 is what lets onFrame act.
void MusicPlayingScript::onFirstFrame() {
  isMusicOn = 1;
  ng::AudioSource* s = object().addComponent<ng::AudioSource>();
  s->setLoop(true);
  s->setClip(bgMusic);
  s->setVolume(1.0f);
  s->setPitch(1.0f);
  s->setRolloff(ng::AudioRolloff::Linear);
  if (bgMusic) s->play();
  backgroungMusic = s;
}

void MusicPlayingScript::onFrame() {
  // Going from "menu" to "game" stops the music once; the flags then match and later frames return
  // here. While isMusicOn is not 1, a change waits.
  if (isMusicOn != 1 || currentMusicFlag == targetMusicFlag) return;
  if (ng::AudioSource* s = backgroungMusic.get()) {
    if (targetMusicFlag == "menu") s->play();
    else if (targetMusicFlag == "game" || targetMusicFlag == "airShip") s->stop();
  }
  // Recorded for unknown flags as well, which leave the music as it was.
  currentMusicFlag = targetMusicFlag;
}

// Plays through the background source, so it shares that source's volume and is silent until
// onFirstFrame has created it.
void MusicPlayingScript::playButtonSound() {
  if (ng::AudioSource* s = backgroungMusic.get(); s && buttonSound) s->playOneShot(buttonSound);
}

void MusicPlayingScript::playCashSound() {
  if (ng::AudioSource* s = backgroungMusic.get(); s && cashSpentSound) s->playOneShot(cashSpentSound);
}
