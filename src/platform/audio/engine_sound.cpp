/*
 * Turns the gas pedal into pitch and volume for a looping AudioSource. onWake finds or adds that
 * source and takes over its start and loop settings; each frame then moves pitch_ toward its aim,
 * sends pitch and volume, and starts the loop if it is not running. pitch_ is the only state that
 * evolves, and the volume is derived from it.
 */
#include "platform/audio/engine_sound.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace ng {

NG_COMPONENT(EngineSound) {
  t.field("clip", &EngineSound::clip);
  t.field("gasPedal", &EngineSound::gasPedal);
  t.field("idlePitch", &EngineSound::idlePitch);
  t.field("maxPitch", &EngineSound::maxPitch);
  t.field("riseTime", &EngineSound::riseTime);
  t.field("fallTime", &EngineSound::fallTime);
  t.field("idleVolume", &EngineSound::idleVolume);
  t.field("fullVolume", &EngineSound::fullVolume);
}

float EngineSound::revs() const { return mathf::inverseLerp(idlePitch, maxPitch, pitch_); }

float EngineSound::currentVolume() const { return mathf::lerp(idleVolume, fullVolume, revs()); }

void EngineSound::onWake() {
  AudioSource* s = getComponent<AudioSource>();
  if (!s) {
    s = object().addComponent<AudioSource>();
  }
  // This component decides when the loop runs.
  s->playOnWake = false;
  s->setLoop(true);
  if (clip) s->setClip(clip);
  source_ = Handle<AudioSource>(s);
  pitch_ = idlePitch;
}

void EngineSound::onEnable() {
  // Revs start again from idle at each enable, whatever they were when the component was disabled.
  pitch_ = idlePitch;
  apply();
  keepPlaying();
}

void EngineSound::onDisable() {
  if (AudioSource* s = source_.get()) s->stop();
}

void EngineSound::onFrame() {
  float aim = gasPedal ? maxPitch : idlePitch;
  float tau = gasPedal ? riseTime : fallTime;
  float dt = Time::unscaledDeltaTime();
  // Exponential approach: the same curve whatever the frame rate.
  float k = tau > 0 ? 1.0f - std::exp(-dt / tau) : 1.0f;
  // With riseTime 0.6 and a frame of 0.06 s, k is 1 - exp(-0.1), about 0.095, so a pitch of 1.0
  // aiming for 2.0 becomes 1.095. A time constant of 0 or less gives k = 1 and jumps straight to
  // the aim.
  pitch_ += (aim - pitch_) * k;
  apply();
  keepPlaying();
}

void EngineSound::apply() {
  AudioSource* s = source_.get();
  if (!s) return;
  s->setPitch(pitch_);
  s->setVolume(currentVolume());
}

void EngineSound::keepPlaying() {
  AudioSource* s = source_.get();
  // The source may wake after this component; it is started as soon as it can play.
  if (s && s->clip() && s->isActiveAndEnabled() && !s->isPlaying() && !s->isPaused()) s->play();
}

}  // namespace ng
