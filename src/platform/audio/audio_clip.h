#pragma once
// A sound held in memory as 16-bit samples (mono or stereo, any rate). Clips are device-independent:
// each audio device uploads a clip to its own buffer the first time a voice plays it, so one clip
// cached by the asset store outlives the engines and devices that play it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ng {

class AudioClip {
 public:
  // The longest clip a file may hold (frames at any rate); a header that claims more is damage.
  static constexpr int64_t kMaxFrames = int64_t(48000) * 60 * 20;

  // Reads a WAV or OGG file (any format libsndfile reads). nullptr with error set on failure.
  static std::shared_ptr<AudioClip> fromFile(const std::string& fullPath, std::string& error);
  // The same, with one log line naming the file on failure.
  static std::shared_ptr<AudioClip> load(const std::string& fullPath);
  // A clip made in code: interleaved samples in [-1, 1] (values outside are clipped).
  // nullptr with a log line when channels is not 1 or 2, the rate is not positive or there are no frames.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, const std::vector<float>& interleaved,
                                                int channels, int sampleRate);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
  const std::vector<int16_t>& samples() const { return samples_; }

  // Identifies the clip to the devices' buffer caches; never reused within a run.
  uint64_t serial() const { return serial_; }

 private:
  AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  std::vector<int16_t> samples_;
  uint64_t serial_ = 0;
};

}  // namespace ng
