/*
 * Plays looping gameplay music and one-shot effects through two audio sources owned by one kept
 * manager. The static volume calls reach those sources through `instance`, so they take effect
 * only once a manager has woken. The saved switches decide the volumes on waking, after scene
 * loads and on a toggle. Volume zero doubles as the "off" state that the blast and box sounds
 * test.
 */
#include "services/SoundManager.h"

#include "flow/GlobalValues.h"
#include "flow/PrefsTable.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

NG_COMPONENT(SoundManager) {
  t.field("bgGameplayMusics", &SoundManager::bgGameplayMusics);
  t.field("UIButtonSound", &SoundManager::UIButtonSound);
  t.field("oppCarBlastSound", &SoundManager::oppCarBlastSound);
  t.field("plrCarBlastSound", &SoundManager::plrCarBlastSound);
  t.field("boxDestroySound", &SoundManager::boxDestroySound);
  t.field("lvlCompleteSound", &SoundManager::lvlCompleteSound);
  t.op("ButtonSound", &SoundManager::ButtonSound);
  t.op("PlayerCarBlastSound", &SoundManager::PlayerCarBlastSound);
  t.op("OppCarBlastSound", &SoundManager::OppCarBlastSound);
  t.op("PlayBoxDestroySound", &SoundManager::PlayBoxDestroySound);
  t.op("PlayLevelCompleteSound", &SoundManager::PlayLevelCompleteSound);
}

void SoundManager::onWake() {
  // A second manager removes its whole object and leaves before adding sources, so the first one's
  // music plays on undisturbed and is not doubled.
  if (instance && instance.get() != this) {
    ng::destroy(&object());
    return;
  }
  // Must be set before the static volume calls below, which find the sources through it.
  instance = this;
  ng::keepAcrossLoads(&object());

  ng::AudioSource* music = object().addComponent<ng::AudioSource>();
  music->setLoop(true);
  music->setVolume(GlobalValues::musicValue);
  music->setClip(bgGameplayMusics);
  music->setRolloff(ng::AudioRolloff::Linear);
  // Starts even when the music is switched off. Switching changes only the volume, so the clip has
  // to be running already to be heard when the player turns music on.
  if (bgGameplayMusics) music->play();
  bgMusicAudioSource = music;

  ng::AudioSource* fx = object().addComponent<ng::AudioSource>();
  fx->playOnWake = false;
  fx->setVolume(GlobalValues::audioValue);
  fx->setRolloff(ng::AudioRolloff::Linear);
  soundFxAudioSource = fx;

  // The sources were created at full volume, and the saved switches now override that. Both source
  // handles must be stored by this point, because the setters silently do nothing when a handle is
  // empty.
  if (IsMusicOffPrefs()) BgMusicVolume(0.0f);
  if (IsSoundOffPrefs()) SoundVolume(0.0f);
  // The map scene plays its own music.
  if (ng::engine().activeScene().name == "FirstScene") BgMusicVolume(0.0f);
  ng::logf("BgMusicVolume {} SoundVolume {}", BgMusicVolume(), SoundVolume());
}

void SoundManager::onFirstFrame() {
  // A later copy removes itself at the end of its first frame; only the kept manager speaks.
  if (instance.get() != this) return;
  fadeOutSound = false;
  fadeInSound = false;
  ng::logf("SoundVolume {}", SoundVolume());
  ng::logf("SoundVolume {}", SoundVolume());
}

void SoundManager::onSceneLoaded() {
  if (instance.get() != this) return;
  // Outside the map both volumes are recomputed from the saved switches, which also undoes the
  // silence the map imposed. On the map only the music is touched, and the effects keep the volume
  // they had.
  if (ng::engine().activeScene().name != "FirstScene") {
    BgMusicVolume(IsMusicOffPrefs() ? 0.0f : GlobalValues::musicValue);
    SoundVolume(IsSoundOffPrefs() ? 0.0f : GlobalValues::audioValue);
  } else {
    // A screen before the map may have left the gameplay music on; the map plays its own.
    BgMusicVolume(0.0f);
  }
  ng::logf("BgMusicVolume {}", BgMusicVolume());
  ng::logf("SoundVolume {}", SoundVolume());
}

float SoundManager::BgMusicVolume() {
  ng::AudioSource* s = instance ? instance->bgMusicAudioSource.get() : nullptr;
  return s ? s->volume() : 0.0f;
}
void SoundManager::BgMusicVolume(float volume) {
  if (ng::AudioSource* s = instance ? instance->bgMusicAudioSource.get() : nullptr) s->setVolume(volume);
}
float SoundManager::SoundVolume() {
  ng::AudioSource* s = instance ? instance->soundFxAudioSource.get() : nullptr;
  return s ? s->volume() : 0.0f;
}
void SoundManager::SoundVolume(float volume) {
  if (ng::AudioSource* s = instance ? instance->soundFxAudioSource.get() : nullptr) s->setVolume(volume);
}

void SoundManager::playOnEffects(const std::shared_ptr<ng::AudioClip>& clip) {
  // An unassigned clip or a missing source means no sound, not an error, so callers need no checks
  // of their own.
  if (ng::AudioSource* s = soundFxAudioSource.get(); s && clip) s->playOneShot(clip);
}

void SoundManager::ButtonSound() { playOnEffects(UIButtonSound); }
void SoundManager::PlayerCarBlastSound() {
  // Tests the current volume rather than the saved choice, so effects silenced by a direct
  // SoundVolume(0) call skip the clip too.
  if (!IsSoundOff()) playOnEffects(plrCarBlastSound);
}
void SoundManager::OppCarBlastSound() {
  if (!IsSoundOff()) playOnEffects(oppCarBlastSound);
}
void SoundManager::PlayBoxDestroySound() {
  if (!IsSoundOff()) playOnEffects(boxDestroySound);
}
// Reads the volume as the other one-shots do, and plays nothing: there is no level-complete sound.
void SoundManager::PlayLevelCompleteSound() { (void)SoundVolume(); }
void SoundManager::PlayClipSound(std::shared_ptr<ng::AudioClip> clip) { playOnEffects(clip); }
// The exact comparison works because switching off writes a literal 0.0f.
bool SoundManager::IsMusicOff() { return BgMusicVolume() == 0.0f; }
bool SoundManager::IsSoundOff() { return SoundVolume() == 0.0f; }

bool SoundManager::IsMusicOffPrefs() { return PrefsTable::MusicPreference.getInt() == MUSIC_OFF; }
bool SoundManager::IsSoundOffPrefs() { return PrefsTable::SoundPreference.getInt() == SOUND_OFF; }

// The volume is derived from the old state read first: a saved 1 becomes 0 with volume 0, and a
// saved 0 becomes 1 with volume musicValue.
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
