#pragma once
// The sound system of an engine: owns the audio device, knows the enabled sources and listeners, and once
// a frame (after everything else has moved) hands the listener's pose and the sources' positions to the
// device. On the silent device it also mixes the frame's worth of sound, so playback advances with
// frames. Audio follows real (unscaled) time: pausing the game clock does not pause sound.
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"

namespace ng {

class AudioListener;
class AudioSource;

class AudioSystem final : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;

  // The running engine's audio system, or nullptr.
  static AudioSystem* current();

  AudioDevice& device() { return *device_; }
  AudioMixer& mixer() { return device_->mixer(); }
  // Moves every source to another device (tests swap in a loopback one); what was playing stops.
  void useDevice(std::unique_ptr<AudioDevice> device);

  void endFrame() override;
  // Late in the end-of-frame phase, after systems that move things.
  int order() const override { return 100; }

  // The listener that hears: the first enabled one (nullptr when none, and then nothing is heard).
  AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

  // ---- For the components.
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);
  void addListener(AudioListener* listener);
  void removeListener(AudioListener* listener);

 private:
  void listenersChanged();

  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace ng
