#pragma once
// The playing side of a sound source: a clip with volume, pitch, loop, mute, a mixer group and distance
// fall-off, on one OpenAL source plus a few extra ones for overlapping one-shots. Every setting is kept
// here, so it stays readable with no device or with the silent one; the device gets it when attached.
//
// Gain heard = volume x group volume x master volume x distance gain (0 when muted).
// Distance gain, from the distance d to the listener (d clamped to [minDistance, maxDistance]):
//   logarithmic: minDistance / d            linear: 1 - (d - minDistance) / (maxDistance - minDistance)
// then blended: 1 + spatialBlend x (distance gain - 1). A spatialBlend of 0 plays in the middle of the
// head with no fall-off; any blend above 0 is also panned by direction.
#include <memory>
#include <string>
#include <vector>

namespace ng {

class AudioClip;
class AudioDevice;

enum class AudioRolloff { Logarithmic = 0, Linear = 1 };

class AudioVoice {
 public:
  // How many one-shots of one voice overlap; a new one beyond that cuts the oldest.
  static constexpr int kMaxOneShots = 8;

  AudioVoice() = default;
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Moves the voice to a device (nullptr: none). Whatever was playing stops; the settings stay.
  void setDevice(AudioDevice* device);
  AudioDevice* device() const { return device_; }
  // Names the voice in log lines (the component uses its object's name).
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }

  // Changing the clip stops the voice.
  void setClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void setVolume(float volume);
  float volume() const { return volume_; }
  void setPitch(float pitch);
  float pitch() const { return pitch_; }
  void setLoop(bool loop);
  bool loop() const { return loop_; }
  void setMute(bool mute);
  bool mute() const { return mute_; }
  void setSpatialBlend(float blend);
  float spatialBlend() const { return spatialBlend_; }
  void setRolloff(AudioRolloff rolloff);
  AudioRolloff rolloff() const { return rolloff_; }
  void setMinDistance(float distance);
  float minDistance() const { return minDistance_; }
  void setMaxDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  void setGroup(std::string group);
  const std::string& group() const { return group_; }
  // World position, game coordinates.
  void setPosition(float x, float y, float z);
  const float* position() const { return position_; }

  // Starts the clip from the beginning (or from a time set while stopped); restarts it when playing.
  void play();
  // Stops the clip and every one-shot, back to the beginning.
  void stop();
  void pause();
  void unPause();
  // Plays a clip once on top of whatever plays, at volume x volumeScale; stop() ends it too.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // True while the clip or any one-shot is playing (paused is not playing).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip; a time set while stopped applies at the next play().
  float time() const;
  void setTime(float seconds);

  float distanceGain() const;
  float effectiveGain() const;

  // Brings the gain up to date (mixer, listener distance) and frees finished one-shots (the device calls it).
  void refresh();
  // The device is going away: free its sources and forget it.
  void deviceClosing();

 private:
  struct OneShot {
    unsigned source = 0;
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
  };
  bool ready();
  bool ensureSource();
  void applyGain();
  void applySource(unsigned source, float gain);
  void applyParams();
  void reapOneShots(bool all);
  int sourceState(unsigned source) const;

  AudioDevice* device_ = nullptr;
  std::string name_ = "(unnamed)";
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1, pitch_ = 1;
  bool loop_ = false, mute_ = false;
  float spatialBlend_ = 0;
  AudioRolloff rolloff_ = AudioRolloff::Logarithmic;
  float minDistance_ = 1, maxDistance_ = 500;
  std::string group_;
  float position_[3] = {0, 0, 0};

  unsigned source_ = 0;
  bool clipBound_ = false;
  bool paused_ = false;
  // A time set while not playing, applied at the next play().
  float startTime_ = 0;
  std::vector<OneShot> oneShots_;
  // The gain OpenAL last got, so a refresh that changes nothing sends nothing.
  float sentGain_ = -1;
};

}  // namespace ng
