#pragma once
// Shared helpers of the audio tests: tones made in code and measurements of a loopback mix.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace ng::audiotest {

constexpr int kRate = 44100;

inline std::shared_ptr<AudioClip> sine(float hz, float seconds, float amplitude = 0.8f, int rate = kRate) {
  std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate);
  return AudioClip::fromSamples("sine", s, 1, rate);
}

// The left channel of an interleaved stereo mix.
inline std::vector<float> left(const std::vector<float>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i];
  return out;
}

inline float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

inline float rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

// Frequency from upward zero crossings, refined to the first and last crossing so the count's
// rounding does not dominate.
inline float frequency(const std::vector<float>& s, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      double t = (i - 1) + s[i - 1] / (s[i - 1] - s[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return static_cast<float>((crossings - 1) * rate / (last - first));
}

inline std::vector<float> renderLeft(AudioDevice& d, float seconds) {
  return left(d.render(static_cast<int>(seconds * static_cast<float>(d.sampleRate()))));
}

inline std::unique_ptr<AudioDevice> loopback() {
  AudioDeviceOptions o;
  o.loopback = true;
  o.loopbackRate = kRate;
  return AudioDevice::open(o);
}

}  // namespace ng::audiotest
