/*
 * Ties an AudioVoice to the life of a component and registers its settings and operations.
 * Enabling attaches the voice to the running audio system and puts the source on the system's
 * list, from which its position is brought up to date each frame. Disabling stops the sound and
 * leaves that list but keeps the voice on its device; destruction detaches it. Play requests pass
 * through canPlay, which logs why nothing will sound.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ng {

// Roll-off modes in files: "logarithmic" or "linear" (0 and 1 are accepted too).
template <>
struct Codec<AudioRolloff> {
  static const char* name() { return "enum"; }
  static bool read(const json& j, AudioRolloff& out, ReadContext& ctx) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if (s == "logarithmic") return out = AudioRolloff::Logarithmic, true;
      if (s == "linear") return out = AudioRolloff::Linear, true;
      return ctx.fail("expected \"logarithmic\" or \"linear\", got \"" + s + "\"");
    }
    // The value is tested before the cast, so a 2 is reported as an error instead of becoming an
    // enum value with no name.
    if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1))
      return out = static_cast<AudioRolloff>(j.get<int>()), true;
    return ctx.fail("expected \"logarithmic\" or \"linear\"");
  }
  static json write(const AudioRolloff& v) { return v == AudioRolloff::Linear ? "linear" : "logarithmic"; }
  static void copy(AudioRolloff& d, const AudioRolloff& s, CopyContext&) { d = s; }
};

NG_COMPONENT(AudioSource) {
  t.property("clip", &AudioSource::clip, &AudioSource::setClip);
  t.property("volume", &AudioSource::volume, &AudioSource::setVolume);
  t.property("pitch", &AudioSource::pitch, &AudioSource::setPitch);
  t.property("loop", &AudioSource::loop, &AudioSource::setLoop);
  t.field("playOnWake", &AudioSource::playOnWake);
  t.property("mute", &AudioSource::mute, &AudioSource::setMute);
  t.property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::setSpatialBlend);
  t.property("rolloff", &AudioSource::rolloff, &AudioSource::setRolloff);
  t.property("minDistance", &AudioSource::minDistance, &AudioSource::setMinDistance);
  t.property("maxDistance", &AudioSource::maxDistance, &AudioSource::setMaxDistance);
  t.property("outputGroup", &AudioSource::outputGroup, &AudioSource::setOutputGroup);
  t.op("Play", &AudioSource::play);
  t.op("Stop", &AudioSource::stop);
  t.op("Pause", &AudioSource::pause);
  t.op("UnPause", &AudioSource::unPause);
}

bool AudioSource::attach() {
  AudioSystem* system = AudioSystem::current();
  if (!system) return false;
  // Disabling leaves the voice on its device, so enabling again moves it only if the system has a
  // different device by now.
  if (voice_.device() != &system->device()) voice_.setDevice(&system->device());
  voice_.setName(object().name());
  system->addSource(this);
  syncPosition(true);
  return true;
}

void AudioSource::syncPosition(bool force) {
  const Transform& t = transform();
  // An unmoved transform costs one comparison; force sends the position even when the stored
  // version happens to match, as after attaching.
  if (!force && t.version() == poseVersion_) return;
  poseVersion_ = t.version();
  Vec3 p = t.position();
  voice_.setPosition(p.x, p.y, p.z);
}

bool AudioSource::canPlay(const char* call) {
  if (!isActiveAndEnabled()) {
    logf("AudioSource::{} on '{}': the source is disabled or its object inactive; nothing plays", call, object().name());
    return false;
  }
  // A source enabled while no audio system was running has no device yet, so attaching is tried
  // again here.
  if (!voice_.device() && !attach()) {
    logf("AudioSource::{} on '{}': no audio system is running", call, object().name());
    return false;
  }
  return true;
}

void AudioSource::play() {
  if (canPlay("play")) voice_.play();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (canPlay("playOneShot")) voice_.playOneShot(std::move(clip), volumeScale);
}

void AudioSource::onEnable() {
  if (!attach()) return;
  // Testing for a clip first keeps a source without one from logging a failed play whenever it is
  // enabled.
  if (playOnWake && voice_.clip()) voice_.play();
}

void AudioSource::onDisable() {
  voice_.stop();
  if (AudioSystem* s = AudioSystem::current()) s->removeSource(this);
}

void AudioSource::onDestroy() {
  // This changes nothing if onDisable has already taken the source off the list.
  if (AudioSystem* s = AudioSystem::current()) s->removeSource(this);
  voice_.setDevice(nullptr);
}

}  // namespace ng
