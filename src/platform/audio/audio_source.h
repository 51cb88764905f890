#pragma once
// A sound source on an object: plays a clip at the object's position. Its settings are fields in scene
// files (clip by asset path, volume, pitch, loop, playOnWake, mute, spatialBlend, rolloff
// ("logarithmic" or "linear") with minDistance and maxDistance, and outputGroup, a mixer group name).
// See AudioVoice for how volume, group and distance combine.
#include <memory>
#include <string>

#include "platform/audio/audio_voice.h"
#include "platform/core/object.h"

namespace ng {

class AudioClip;

class AudioSource : public Component {
 public:
  // Plays the clip whenever the source becomes enabled (when it has one).
  bool playOnWake = true;

  const std::shared_ptr<AudioClip>& clip() const { return voice_.clip(); }
  void setClip(std::shared_ptr<AudioClip> clip) { voice_.setClip(std::move(clip)); }
  float volume() const { return voice_.volume(); }
  void setVolume(float v) { voice_.setVolume(v); }
  float pitch() const { return voice_.pitch(); }
  void setPitch(float p) { voice_.setPitch(p); }
  bool loop() const { return voice_.loop(); }
  void setLoop(bool on) { voice_.setLoop(on); }
  bool mute() const { return voice_.mute(); }
  void setMute(bool on) { voice_.setMute(on); }
  float spatialBlend() const { return voice_.spatialBlend(); }
  void setSpatialBlend(float b) { voice_.setSpatialBlend(b); }
  AudioRolloff rolloff() const { return voice_.rolloff(); }
  void setRolloff(AudioRolloff r) { voice_.setRolloff(r); }
  float minDistance() const { return voice_.minDistance(); }
  void setMinDistance(float d) { voice_.setMinDistance(d); }
  float maxDistance() const { return voice_.maxDistance(); }
  void setMaxDistance(float d) { voice_.setMaxDistance(d); }
  const std::string& outputGroup() const { return voice_.group(); }
  void setOutputGroup(std::string group) { voice_.setGroup(std::move(group)); }

  void play();
  void stop() { voice_.stop(); }
  void pause() { voice_.pause(); }
  void unPause() { voice_.unPause(); }
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  bool isPlaying() const { return voice_.isPlaying(); }
  bool isPaused() const { return voice_.isPaused(); }
  float time() const { return voice_.time(); }
  void setTime(float seconds) { voice_.setTime(seconds); }
  float effectiveGain() const { return voice_.effectiveGain(); }

  AudioVoice& voice() { return voice_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  // Attaches the voice to the running audio system when it is not yet; false when there is none.
  bool attach();
  bool canPlay(const char* call);
  void syncPosition(bool force);

  AudioVoice voice_;
  uint64_t poseVersion_ = 0;
};

}  // namespace ng
