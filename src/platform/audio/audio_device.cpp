/*
 * Opens an OpenAL device and context, real or loopback, and owns the clip buffers made in it.
 * open() picks the kind; after that sound moves on by OpenAL itself, by advance() or by render(),
 * depending on that kind. Voices attach themselves, ask for sources and buffers, and are refreshed
 * whenever the listener moves or a mixer volume changes. OpenAL calls act on whichever context is
 * current, so methods go through makeCurrent() first. A list of live devices lets a dying clip
 * reach each device that uploaded it.
 */
#include "platform/audio/audio_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"
#include "platform/core/log.h"

namespace ng {

namespace {

// Every open device, so a clip that dies can drop its buffer from each.
// Never destroyed: clips cached by the asset store die at exit, after function statics made later.
std::vector<AudioDevice*>& liveDevices() {
  // Deliberately left on the heap, so a clip destroyed during exit still finds a valid list, even
  // if it is empty.
  static auto* devices = new std::vector<AudioDevice*>();
  return *devices;
}

// The silent device mixes at a low rate in mono: positions advance exactly, and it costs next to nothing.
constexpr int kSilentRate = 8000;
// The name OpenAL Soft gives its null driver's device.
constexpr const char* kNullDriverName = "No Output";

void quietOpenAl() {
  // OpenAL prints its own errors (a missing sound card is several lines); the device says it in one.
  // Only the first ALC call reads this, and a developer's own setting wins.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
}

}  // namespace

namespace detail {
void forgetClipBuffers(uint64_t serial) {
  for (AudioDevice* d : liveDevices()) d->forgetClip(serial);
}
}  // namespace detail

std::unique_ptr<AudioDevice> AudioDevice::open(const AudioDeviceOptions& options) {
  quietOpenAl();
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  liveDevices().push_back(d.get());
  // The raw pointer stays valid because the device lives on the heap, cannot be copied and owns
  // the mixer that holds this callback.
  d->mixer_.onChange = [raw = d.get()] { raw->refresh(); };

  // A loopback request never falls through to the sound card: without the extension the device
  // stays silent and has no context, so newSource() and buffer() return 0.
  if (options.loopback) {
    if (d->openLoopback(std::max(8000, options.loopbackRate), true, 2)) {
      d->kind_ = AudioDeviceKind::Loopback;
      d->name_ = "loopback";
      return d;
    }
    log("AudioDevice::open: no loopback device (ALC_SOFT_loopback is missing); sounds are silent");
    d->kind_ = AudioDeviceKind::Silent;
    d->name_ = "silent";
    return d;
  }

  std::string why;
  if (!options.headless) {
    const char* wanted = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
    ALCdevice* out = alcOpenDevice(wanted);
    if (!out) {
      why = "no sound device" + (wanted ? " named '" + options.deviceName + "'" : std::string());
    } else {
      const ALCchar* specifier = alcGetString(out, ALC_ALL_DEVICES_SPECIFIER);
      if (!specifier) specifier = alcGetString(out, ALC_DEVICE_SPECIFIER);
      std::string name = specifier ? specifier : "";
      // The null driver opens like a real device, so it is recognised by name and given no
      // context. It then takes the same path as a failed context: closed, and replaced by the
      // silent device that advance() drives.
      ALCcontext* ctx = name == kNullDriverName ? nullptr : alcCreateContext(out, nullptr);
      if (ctx) {
        d->device_ = out;
        d->context_ = ctx;
        d->kind_ = AudioDeviceKind::Output;
        d->name_ = name;
        ALCint rate = 0;
        alcGetIntegerv(out, ALC_FREQUENCY, 1, &rate);
        d->sampleRate_ = rate;
        d->makeCurrent();
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        return d;
      }
      why = name == kNullDriverName ? "the null sound driver is selected" : "the sound device '" + name + "' has no context";
      alcCloseDevice(out);
    }
  }

  // If even this fails the device is still returned, but without a context; callers see that as
  // makeCurrent() returning false.
  bool mixed = d->openLoopback(kSilentRate, false, 1);
  d->kind_ = AudioDeviceKind::Silent;
  d->name_ = "silent";
  // A headless run asked for silence; anything else fell back to it and says why, once.
  if (!options.headless || !mixed)
    logf("AudioDevice::open: {}; using the silent device{}", why.empty() ? "headless run" : why,
         mixed ? "" : " (with no mixer: sources never start)");
  return d;
}

bool AudioDevice::openLoopback(int rate, bool floatMix, int channels) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  ALCdevice* dev = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!dev) return false;
  ALCint type = floatMix ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT;
  ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
  // Rendering in an unsupported format would fail later, so it is ruled out before a context is
  // made.
  if (!alcIsRenderFormatSupportedSOFT(dev, rate, layout, type)) {
    alcCloseDevice(dev);
    return false;
  }
  const ALCint attrs[] = {ALC_FORMAT_TYPE_SOFT, type, ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FREQUENCY, rate,
                          ALC_HRTF_SOFT, ALC_FALSE, 0};
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  if (!ctx) {
    alcCloseDevice(dev);
    return false;
  }
  // Members are set only once both device and context exist, so a failed attempt leaves nothing
  // half open for the destructor.
  device_ = dev;
  context_ = ctx;
  sampleRate_ = rate;
  channels_ = channels;
  makeCurrent();
  // Distance and Doppler effects are switched off in OpenAL because the voices work out their own
  // fall-off; leaving the model on could attenuate twice.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0.0f);
  return true;
}

AudioDevice::~AudioDevice() {
  // Voices free their sources while the context still exists.
  std::vector<AudioVoice*> voices;
  // Swapped out first, so a voice that detaches while closing changes the empty member and not the
  // list being walked. Voices go before buffers because OpenAL refuses to delete a buffer that a
  // source still holds.
  voices.swap(voices_);
  for (AudioVoice* v : voices) v->deviceClosing();
  if (makeCurrent()) {
    for (auto& [serial, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  }
  buffers_.clear();
  if (context_) {
    // A context must not be current when it is destroyed, and the device can be closed only after
    // its contexts are gone. Another device's current context is left alone.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
  auto& live = liveDevices();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool AudioDevice::makeCurrent() {
  if (!context_) return false;
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  return true;
}

// The caller's array must hold frames * 2 floats. Other kinds of device fill it with zeros, so it
// is never left unwritten when frames is positive.
void AudioDevice::render(float* out, int frames) {
  if (frames <= 0) return;
  if (kind_ != AudioDeviceKind::Loopback || !device_) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if (kind_ != AudioDeviceKind::Loopback) log("AudioDevice::render: only a loopback device renders; returned silence");
    return;
  }
  makeCurrent();
  alcRenderSamplesSOFT(device_, out, frames);
}

std::vector<float> AudioDevice::render(int frames) {
  std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2);
  render(out.data(), frames);
  return out;
}

void AudioDevice::advance(float seconds) {
  // Written as !(seconds > 0) so that NaN is turned away along with zero and negative times.
  if (kind_ != AudioDeviceKind::Silent || !device_ || !(seconds > 0)) return;
  // Whole frames are mixed and the fraction is carried over. At 8000 Hz a step of 1/60 s owes
  // 133.33 frames: two calls mix 133 each and the third 134, so three steps come to 400 with no
  // drift.
  owedFrames_ += static_cast<double>(seconds) * sampleRate_;
  auto frames = static_cast<int64_t>(owedFrames_);
  owedFrames_ -= static_cast<double>(frames);
  constexpr int64_t kChunk = 1024;
  scratch_.resize(kChunk * static_cast<size_t>(channels_));
  makeCurrent();
  while (frames > 0) {
    auto n = static_cast<ALCsizei>(std::min(frames, kChunk));
    alcRenderSamplesSOFT(device_, scratch_.data(), n);
    frames -= n;
  }
}

void AudioDevice::setListenerPose(const AudioListenerPose& pose) {
  listener_ = pose;
  if (makeCurrent()) {
    alListener3f(AL_POSITION, pose.position[0], pose.position[1], -pose.position[2]);
    // With z flipped, the default forward of (0, 0, 1) becomes OpenAL's (0, 0, -1).
    const ALfloat orientation[6] = {pose.forward[0], pose.forward[1], -pose.forward[2],
                                    pose.up[0],      pose.up[1],      -pose.up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
  }
  // Distance gains depend on where the listener is.
  refresh();
}

void AudioDevice::setListenerEnabled(bool enabled) {
  listenerEnabled_ = enabled;
  if (makeCurrent()) alListenerf(AL_GAIN, enabled ? 1.0f : 0.0f);
}

void AudioDevice::refresh() {
  // Walks the member list directly, so a voice must not attach or detach from inside its own
  // refresh().
  for (AudioVoice* v : voices_) v->refresh();
}

unsigned AudioDevice::buffer(const AudioClip& clip) {
  // Keyed by serial and not by address, since a later clip may be allocated where a dead one was.
  auto it = buffers_.find(clip.serial());
  if (it != buffers_.end()) return it->second;
  if (!makeCurrent()) return 0;
  // Clears any older error, so the check below reports only this upload. A failure is not cached:
  // the next call tries again.
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  const auto& s = clip.samples();
  alBufferData(b, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip.sampleRate());
  if (ALenum err = alGetError(); err != AL_NO_ERROR) {
    logf("AudioDevice::buffer: clip '{}' could not be uploaded (OpenAL error {:#x})", clip.name(), err);
    if (b) alDeleteBuffers(1, &b);
    return 0;
  }
  buffers_[clip.serial()] = b;
  return b;
}

void AudioDevice::forgetClip(uint64_t serial) {
  auto it = buffers_.find(serial);
  if (it == buffers_.end()) return;
  if (makeCurrent()) alDeleteBuffers(1, &it->second);
  buffers_.erase(it);
}

unsigned AudioDevice::newSource() {
  if (!makeCurrent()) return 0;
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR || s == 0) {
    // The flag keeps a burst of failed requests to one log line; deleteSource() clears it, as a
    // source is then free again.
    if (!outOfSources_) log("AudioDevice::newSource: OpenAL has no sources left; further sounds are dropped");
    outOfSources_ = true;
    return 0;
  }
  // The voice does its own distance fall-off; stereo clips go straight to the output channels.
  alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  return s;
}

void AudioDevice::deleteSource(unsigned source) {
  if (!source || !makeCurrent()) return;
  ALuint s = source;
  // Stopping and unhooking the buffer first releases the source's hold on it, so the buffer can be
  // deleted later.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  alDeleteSources(1, &s);
  outOfSources_ = false;
}

void AudioDevice::attach(AudioVoice* voice) {
  // Attaching twice keeps one entry, so a voice is refreshed and closed once; detaching an unknown
  // voice does nothing.
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void AudioDevice::detach(AudioVoice* voice) { voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end()); }

}  // namespace ng
