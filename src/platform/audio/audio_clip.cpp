/*
 * Turns sound files and generated float samples into in-memory 16-bit clips, and tells the audio
 * devices when a clip dies. The asset loader and load() both go through fromFile(), which hands
 * its failure text back for the caller to report; fromSamples() checks and converts its input by
 * itself. Both ways end in the private constructor, which takes a fresh serial number. Devices key
 * their buffers by that serial, and the destructor passes it on so those buffers are dropped.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace ng {

namespace detail {
// Defined with the device: drops the buffers every live device made for a clip.
void forgetClipBuffers(uint64_t serial);
}  // namespace detail

namespace {

// Counts from 1, so 0, the default of serial_, never names a constructed clip.
uint64_t nextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Scenes name clips by path under the shipped files ("sounds/coin.wav").
[[maybe_unused]] const bool kClipLoader = [] {
  // Registered during static initialisation. The read error names the path as it was asked for,
  // not the full path that was opened.
  Assets::registerType<AudioClip>([](const std::string& path, std::string& error) -> std::shared_ptr<AudioClip> {
    std::string file = Assets::fullPath(path, &error);
    if (file.empty()) return nullptr;
    std::string why;
    auto clip = AudioClip::fromFile(file, why);
    if (!clip) error = "sound file " + path + " cannot be read: " + why;
    return clip;
  });
  return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)),
      serial_(nextSerial()) {}

AudioClip::~AudioClip() { detail::forgetClipBuffers(serial_); }

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::string& fullPath, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(fullPath.c_str(), SFM_READ, &info);
  if (!file) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  // Takes the reason as a string by value, so text from sf_strerror(file) is copied before
  // sf_close() frees the handle.
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    sf_close(file);
    error = std::move(why);
    return nullptr;
  };
  if (info.channels != 1 && info.channels != 2)
    return fail("has " + std::to_string(info.channels) + " channels (only mono and stereo play)");
  if (info.samplerate <= 0 || info.samplerate > 384000)
    return fail("has a sample rate of " + std::to_string(info.samplerate));
  if (info.frames <= 0) return fail("holds no samples");
  // The header's frame count is a claim, not a fact: cap it before reserving memory.
  if (info.frames > kMaxFrames) return fail("claims " + std::to_string(info.frames) + " frames, more than a clip may hold");

  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  // Counts frames, not samples: 100 stereo frames read fill 200 entries, which is why the resize
  // below multiplies by the channels again.
  sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
  if (sf_error(file) != SF_ERR_NO_ERROR) return fail(sf_strerror(file));
  sf_close(file);
  if (read <= 0) {
    error = "holds no readable samples";
    return nullptr;
  }
  // A truncated file reads short: keep what is there.
  samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
  return std::shared_ptr<AudioClip>(new AudioClip(baseName(fullPath), info.channels, info.samplerate, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& fullPath) {
  std::string error;
  auto clip = fromFile(fullPath, error);
  if (!clip) logf("AudioClip::load: cannot read sound file '{}': {}", fullPath, error);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, const std::vector<float>& interleaved,
                                                  int channels, int sampleRate) {
  if (channels != 1 && channels != 2) {
    logf("AudioClip::fromSamples '{}': {} channels (only mono and stereo play)", name, channels);
    return nullptr;
  }
  if (sampleRate <= 0) {
    logf("AudioClip::fromSamples '{}': sample rate {} is not positive", name, sampleRate);
    return nullptr;
  }
  // Whole frames only: 5 stereo samples make 2 frames, and the fifth is dropped.
  size_t frames = interleaved.size() / static_cast<size_t>(channels);
  if (frames == 0) {
    logf("AudioClip::fromSamples '{}': no samples", name);
    return nullptr;
  }
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i) {
    // NaN and infinities become silence, since lround() has no useful result for them; the rest is
    // clamped and scaled, so 0.5 gives 16383.5 and rounds to 16384, and -1 gives -32767.
    float v = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
    samples[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, sampleRate, std::move(samples)));
}

}  // namespace ng
