/*
 * Keeps a sound's settings and carries them to OpenAL sources on the attached device. Setters
 * store the value first and send it only if a source exists; the main source is created at the
 * first play and then receives everything stored so far. One-shots get sources of their own that
 * share the voice's pitch, position and gain. Methods that touch OpenAL first make the device's
 * context current through ready or sourceState, and refresh later catches gain changes that no
 * setter caused.
 */
#include "platform/audio/audio_voice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/log.h"

namespace ng {

namespace {
// OpenAL Soft cannot step through a clip faster than this, whatever the rates.
constexpr float kMaxPitch = 16.0f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

AudioVoice::~AudioVoice() { setDevice(nullptr); }

// The old sources are freed while device_ still points to the device that made them. Clearing
// clipBound_ makes the next play fetch a buffer from the new device.
void AudioVoice::setDevice(AudioDevice* device) {
  if (device == device_) return;
  if (device_) {
    reapOneShots(true);
    device_->deleteSource(source_);
    device_->detach(this);
  }
  source_ = 0;
  clipBound_ = false;
  paused_ = false;
  // Real gains are never negative, so -1 differs from any of them and forces the next refresh to
  // send.
  sentGain_ = -1;
  device_ = device;
  if (device_) device_->attach(this);
}

// Frees the same things as setDevice but does not call detach, since the device itself is going
// away.
void AudioVoice::deviceClosing() {
  reapOneShots(true);
  if (device_) device_->deleteSource(source_);
  source_ = 0;
  clipBound_ = false;
  paused_ = false;
  device_ = nullptr;
}

bool AudioVoice::ready() { return device_ && device_->makeCurrent(); }

bool AudioVoice::ensureSource() {
  if (source_) return true;
  if (!ready()) return false;
  source_ = device_->newSource();
  // On failure source_ stays 0, so the next play tries again.
  if (!source_) return false;
  applyParams();
  return true;
}

// A missing source or device, or a context that cannot be made current, counts as stopped, so
// callers need no separate test.
int AudioVoice::sourceState(unsigned source) const {
  if (!source || !device_ || !device_->makeCurrent()) return AL_STOPPED;
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// ---- Settings

void AudioVoice::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // OpenAL refuses a new buffer on a playing source.
  if (source_ && ready()) {
    alSourceStop(source_);
    // The buffer is unbound before clip_ lets go of the old clip, which may be its last owner.
    alSourcei(source_, AL_BUFFER, 0);
  }
  clip_ = std::move(clip);
  clipBound_ = false;
  paused_ = false;
  startTime_ = 0;
}

void AudioVoice::setVolume(float volume) {
  // NaN and infinity keep the previous volume, while finite values are clamped: 1.5 becomes 1.
  volume_ = std::clamp(finiteOr(volume, volume_), 0.0f, 1.0f);
  applyGain();
}

void AudioVoice::setPitch(float pitch) {
  pitch_ = std::clamp(finiteOr(pitch, pitch_), 0.0f, kMaxPitch);
  applyParams();
}

void AudioVoice::setLoop(bool loop) {
  loop_ = loop;
  if (source_ && ready()) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioVoice::setMute(bool mute) {
  mute_ = mute;
  applyGain();
}

void AudioVoice::setSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(finiteOr(blend, spatialBlend_), 0.0f, 1.0f);
  applyParams();
}

void AudioVoice::setRolloff(AudioRolloff rolloff) {
  rolloff_ = rolloff;
  applyGain();
}

void AudioVoice::setMinDistance(float distance) {
  minDistance_ = std::max(finiteOr(distance, minDistance_), 0.0f);
  applyGain();
}

void AudioVoice::setMaxDistance(float distance) {
  maxDistance_ = std::max(finiteOr(distance, maxDistance_), 0.0f);
  applyGain();
}

void AudioVoice::setGroup(std::string group) {
  group_ = std::move(group);
  applyGain();
}

void AudioVoice::setPosition(float x, float y, float z) {
  // Unlike the other settings, a coordinate that is not finite becomes 0 instead of keeping its
  // old value.
  position_[0] = finiteOr(x, 0);
  position_[1] = finiteOr(y, 0);
  position_[2] = finiteOr(z, 0);
  applyParams();
}

// ---- Gain

float AudioVoice::distanceGain() const {
  if (spatialBlend_ <= 0) return 1.0f;
  float lo = minDistance_;
  // A maxDistance below minDistance is raised to it, since clamp needs lo <= hi; the linear branch
  // then avoids dividing by zero and gives 1.
  float hi = std::max(maxDistance_, lo);
  float d = 0;
  if (device_) {
    const float* l = device_->listenerPose().position;
    float dx = position_[0] - l[0], dy = position_[1] - l[1], dz = position_[2] - l[2];
    d = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  d = std::clamp(d, lo, hi);
  float g = 1.0f;
  if (rolloff_ == AudioRolloff::Linear) {
    // With distances 2 to 10, a listener 6 away gets 1 - 4/8 = 0.5, and one 20 away is clamped to
    // 10 and gets 0.
    g = hi > lo ? 1.0f - (d - lo) / (hi - lo) : 1.0f;
  } else {
    // With minDistance 1 a listener 4 away gets 0.25. Beyond maxDistance the gain stays at lo / hi
    // and does not drop to 0. The test covers d = 0, possible only when minDistance is 0.
    g = d > 0 ? lo / d : 1.0f;
  }
  // A distance gain of 0.25 at blend 0.5 gives 1 + 0.5 x (0.25 - 1) = 0.625.
  return 1.0f + spatialBlend_ * (std::clamp(g, 0.0f, 1.0f) - 1.0f);
}

float AudioVoice::effectiveGain() const {
  if (mute_) return 0.0f;
  float group = device_ ? device_->mixer().effectiveVolume(group_) : 1.0f;
  return volume_ * group * distanceGain();
}

void AudioVoice::applySource(unsigned source, float gain) {
  alSourcef(source, AL_GAIN, gain);
  alSourcef(source, AL_PITCH, pitch_);
  // Only the main source may loop: a looping one-shot would never reach AL_STOPPED and so never be
  // reaped.
  alSourcei(source, AL_LOOPING, (source == source_ && loop_) ? AL_TRUE : AL_FALSE);
  if (spatialBlend_ <= 0) {
    // A relative source at the origin sits on the listener, so it has no direction.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
  } else {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    // z is mirrored for OpenAL, while position_ and distanceGain stay in game coordinates.
    alSource3f(source, AL_POSITION, position_[0], position_[1], -position_[2]);
  }
}

void AudioVoice::applyParams() {
  if (!device_ || (!source_ && oneShots_.empty()) || !ready()) return;
  float gain = effectiveGain();
  // This is the gain before any one-shot's volumeScale, the same value refresh compares with.
  sentGain_ = gain;
  if (source_) applySource(source_, gain);
  for (const OneShot& o : oneShots_) applySource(o.source, gain * o.volumeScale);
}

void AudioVoice::applyGain() {
  if (!device_ || (!source_ && oneShots_.empty()) || !ready()) return;
  float gain = effectiveGain();
  sentGain_ = gain;
  if (source_) alSourcef(source_, AL_GAIN, gain);
  for (const OneShot& o : oneShots_) alSourcef(o.source, AL_GAIN, gain * o.volumeScale);
}

void AudioVoice::refresh() {
  reapOneShots(false);
  // Settings reach OpenAL when set; what can change behind the voice's back is its gain (mixer groups,
  // the listener's distance), so only that is re-sent, and only when it moved.
  if (!source_ && oneShots_.empty()) return;
  float gain = effectiveGain();
  if (gain != sentGain_) applyGain();
}

void AudioVoice::reapOneShots(bool all) {
  if (oneShots_.empty()) return;
  for (OneShot& o : oneShots_) {
    // A paused one-shot is not AL_STOPPED, so it survives until it is resumed and ends, or until
    // all is set.
    if (all || sourceState(o.source) == AL_STOPPED) {
      if (device_) device_->deleteSource(o.source);
      o.source = 0;
    }
  }
  // The source goes before the clip it plays, so the clip's buffer is never freed while attached.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return o.source == 0; }),
                  oneShots_.end());
}

// ---- Playback

void AudioVoice::play() {
  if (!clip_) {
    logf("AudioVoice::play '{}': no clip to play", name_);
    return;
  }
  if (!device_) {
    logf("AudioVoice::play '{}': no audio device (is the audio system running?)", name_);
    return;
  }
  if (!ensureSource()) return;
  if (!clipBound_) {
    unsigned buffer = device_->buffer(*clip_);
    if (!buffer) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    clipBound_ = true;
  }
  applyParams();
  // Playing a playing source restarts it; stopping first also rewinds a paused one.
  alSourceStop(source_);
  // The offset set on the stopped source takes effect at alSourcePlay. It is cleared below, so a
  // later play starts from 0.
  if (startTime_ > 0) alSourcef(source_, AL_SEC_OFFSET, startTime_);
  alSourcePlay(source_);
  startTime_ = 0;
  paused_ = false;
}

void AudioVoice::stop() {
  startTime_ = 0;
  paused_ = false;
  // One-shots are freed outright, while the main source is kept for the next play.
  reapOneShots(true);
  if (source_ && ready()) alSourceStop(source_);
}

void AudioVoice::pause() {
  if (!ready()) return;
  bool any = false;
  if (source_ && sourceState(source_) == AL_PLAYING) {
    alSourcePause(source_);
    any = true;
  }
  for (const OneShot& o : oneShots_) {
    if (sourceState(o.source) == AL_PLAYING) {
      alSourcePause(o.source);
      any = true;
    }
  }
  // Pausing a silent voice leaves paused_ false; EngineSound relies on this, as it does not start
  // a source that reports being paused.
  if (any) paused_ = true;
}

void AudioVoice::unPause() {
  if (!paused_ || !ready()) return;
  paused_ = false;
  // Only paused sources are resumed, because alSourcePlay would restart one that is already
  // playing.
  if (source_ && sourceState(source_) == AL_PAUSED) alSourcePlay(source_);
  for (const OneShot& o : oneShots_)
    if (sourceState(o.source) == AL_PAUSED) alSourcePlay(o.source);
}

void AudioVoice::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    logf("AudioVoice::playOneShot '{}': no clip to play", name_);
    return;
  }
  if (!device_) {
    logf("AudioVoice::playOneShot '{}': no audio device (is the audio system running?)", name_);
    return;
  }
  if (!ready()) return;
  reapOneShots(false);
  // Finished one-shots were reaped just above, so only live ones count. With 8 of them, the ninth
  // cuts the front one, the oldest since new ones join at the back.
  if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) {
    device_->deleteSource(oneShots_.front().source);
    oneShots_.erase(oneShots_.begin());
  }
  unsigned buffer = device_->buffer(*clip);
  if (!buffer) return;
  unsigned source = device_->newSource();
  if (!source) return;
  // The entry shares ownership of the clip, keeping it alive as long as its source uses the
  // buffer.
  OneShot shot{source, std::move(clip), std::clamp(finiteOr(volumeScale, 1.0f), 0.0f, 1.0f)};
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  applySource(source, effectiveGain() * shot.volumeScale);
  alSourcePlay(source);
  oneShots_.push_back(std::move(shot));
}

bool AudioVoice::isPlaying() const {
  if (!device_) return false;
  if (source_ && sourceState(source_) == AL_PLAYING) return true;
  for (const OneShot& o : oneShots_)
    if (sourceState(o.source) == AL_PLAYING) return true;
  return false;
}

float AudioVoice::time() const {
  int state = sourceState(source_);
  if (state != AL_PLAYING && state != AL_PAUSED) return startTime_;
  ALfloat t = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &t);
  return t;
}

void AudioVoice::setTime(float seconds) {
  float length = clip_ ? clip_->length() : 0.0f;
  // The end itself is refused: a 3 s clip takes 2.9 but not 3. With no clip there is no upper
  // limit, and setting one later resets the time to 0.
  if (!std::isfinite(seconds) || seconds < 0 || (clip_ && seconds >= length)) {
    logf("AudioVoice::setTime '{}': {} s is outside the clip ({} s); ignored", name_, seconds, length);
    return;
  }
  int state = sourceState(source_);
  if (state == AL_PLAYING || state == AL_PAUSED) {
    alSourcef(source_, AL_SEC_OFFSET, seconds);
  } else {
    startTime_ = seconds;
  }
}

}  // namespace ng
