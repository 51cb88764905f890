/*
 * Connects the enabled sources and listeners to one audio device and updates it at the end of each
 * frame. The components add and remove themselves; the lists hold plain pointers and own nothing,
 * so a component must be taken off before it dies. The first listener in the list supplies the
 * pose, and an empty list switches hearing off on the device.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace ng {

namespace {
// The constant exists for its initialiser, which registers the factory during static
// initialisation.
[[maybe_unused]] const bool kAudioFactory = systems::registerFactory(
    "audio", [](Engine&, const EngineOptions& options) -> std::unique_ptr<System> {
      AudioDeviceOptions d;
      d.headless = options.headless;
      return std::make_unique<AudioSystem>(AudioDevice::open(d));
    });
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  // A null device is replaced by a headless one, because the other methods use device_ without
  // testing it.
  if (!device_) {
    AudioDeviceOptions silent;
    silent.headless = true;
    device_ = AudioDevice::open(silent);
  }
  // No listener yet: silent until one is enabled.
  listenersChanged();
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::current() {
  Engine* e = currentEngine();
  return e ? e->system<AudioSystem>() : nullptr;
}

void AudioSystem::useDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  // The volumes are copied out and set again one by one on the new mixer, whose own onChange stays
  // in place.
  AudioMixer old = device_->mixer();
  auto previous = std::move(device_);
  device_ = std::move(device);
  for (const std::string& g : old.groups()) device_->mixer().setVolume(g, old.volume(g));
  for (AudioSource* s : sources_) {
    s->voice().setDevice(device_.get());
    s->syncPosition(true);
  }
  listenersChanged();
  // The old device goes last: voices still attached to it (disabled sources) let go of it safely.
  previous.reset();
}

// The order matters: gains depend on the distance between listener and source, so both positions
// are set before refresh, and sound is advanced last.
void AudioSystem::endFrame() {
  if (AudioListener* l = activeListener()) {
    Transform& t = l->transform();
    Vec3 p = t.position(), f = t.forward(), u = t.up();
    AudioListenerPose pose;
    pose.position[0] = p.x, pose.position[1] = p.y, pose.position[2] = p.z;
    pose.forward[0] = f.x, pose.forward[1] = f.y, pose.forward[2] = f.z;
    pose.up[0] = u.x, pose.up[1] = u.y, pose.up[2] = u.z;
    device_->setListenerPose(pose);
  }
  for (AudioSource* s : sources_) s->syncPosition(false);
  device_->refresh();
  device_->advance(Time::unscaledDeltaTime());
}

void AudioSystem::addSource(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioSystem::addListener(AudioListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
  // Testing for exactly 2 logs when a second listener joins but not again for a third.
  if (listeners_.size() == 2)
    logf("AudioListener on '{}': {} listeners are enabled; only the one on '{}' hears", listener->object().name(),
         listeners_.size(), listeners_.front()->object().name());
  listenersChanged();
}

// When the front listener leaves, the next one in order of enabling takes over.
void AudioSystem::removeListener(AudioListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  listenersChanged();
}

void AudioSystem::listenersChanged() { device_->setListenerEnabled(!listeners_.empty()); }

}  // namespace ng
