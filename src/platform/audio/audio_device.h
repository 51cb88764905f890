#pragma once
// The sound output. One device per engine; voices (the playing side of audio sources) attach to it.
//
// Kinds:
//  - Output: the sound card, mixed by OpenAL's own thread.
//  - Silent: no sound card, the null driver, or a headless run. Mixes into memory that nobody hears, only
//    when advance() is called (once a frame), so playback positions and clip ends follow game frames
//    exactly and every value stays readable. When the sound card cannot be had the device falls back to
//    it by itself, with one log line; a headless run asks for it and logs nothing.
//  - Loopback: asked for by tests; nothing is mixed until render() is called, which returns the mix.
//
// Coordinates: the game is left-handed with z forward, OpenAL right-handed with -z forward, so the device
// flips z on every position and direction it hands over.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_mixer.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace ng {

class AudioClip;
class AudioVoice;

enum class AudioDeviceKind { Output, Silent, Loopback };

struct AudioDeviceOptions {
  // Headless runs never open the sound card.
  bool headless = false;
  // A loopback device that mixes only on render() (tests measure the mix with it).
  bool loopback = false;
  // The output device to open; empty for the system default.
  std::string deviceName;
  // Sample rate of a loopback device's mix (stereo, float).
  int loopbackRate = 44100;
};

struct AudioListenerPose {
  float position[3] = {0, 0, 0};
  float forward[3] = {0, 0, 1};
  float up[3] = {0, 1, 0};
};

class AudioDevice {
 public:
  // Never fails: when the sound card cannot be opened, the silent device (with one log line saying why).
  static std::unique_ptr<AudioDevice> open(const AudioDeviceOptions& options = {});
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  AudioDeviceKind kind() const { return kind_; }
  bool audible() const { return kind_ == AudioDeviceKind::Output; }
  const std::string& name() const { return name_; }
  // The mix rate (0 for an output device whose rate OpenAL chose and did not report).
  int sampleRate() const { return sampleRate_; }

  // Loopback only: mixes the next frames into out as interleaved stereo floats.
  void render(float* out, int frames);
  std::vector<float> render(int frames);
  // Silent only: mixes and discards this much sound, so sources move on and end; a no-op otherwise.
  void advance(float seconds);

  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

  void setListenerPose(const AudioListenerPose& pose);
  const AudioListenerPose& listenerPose() const { return listener_; }
  // A disabled listener hears nothing; sources go on playing.
  void setListenerEnabled(bool enabled);
  bool listenerEnabled() const { return listenerEnabled_; }

  // Brings every voice's gain up to date and frees finished one-shot sources.
  void refresh();
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // ---- For AudioVoice.
  // Makes this device's context current; false when the device has no context at all.
  bool makeCurrent();
  // The device's buffer for a clip, uploaded on first use (0 on failure, logged).
  unsigned buffer(const AudioClip& clip);
  // A new OpenAL source set up for the game's conventions (0 when none is left, logged once).
  unsigned newSource();
  void deleteSource(unsigned source);
  void attach(AudioVoice* voice);
  void detach(AudioVoice* voice);
  // Drops this device's buffer for a clip that is being destroyed.
  void forgetClip(uint64_t serial);

 private:
  AudioDevice() = default;
  bool openLoopback(int rate, bool floatMix, int channels);

  AudioDeviceKind kind_ = AudioDeviceKind::Silent;
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 2;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  AudioMixer mixer_;
  AudioListenerPose listener_;
  bool listenerEnabled_ = true;
  bool outOfSources_ = false;
  std::vector<AudioVoice*> voices_;
  std::unordered_map<uint64_t, unsigned> buffers_;
  std::vector<int16_t> scratch_;
  // Silent: the part of a frame of sound that advance() still owes.
  double owedFrames_ = 0;
};

}  // namespace ng
