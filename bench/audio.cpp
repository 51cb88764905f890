// The silent device's cost per frame: refreshing and mixing 32 playing voices, against OpenAL mixing the
// same 32 sources at the same rate with no layer on top.
#include <benchmark/benchmark.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_voice.h"

namespace {

// Both benchmarks put the same one-second looping tone on every voice and build everything before
// the timed loop. The first drives the engine's device through its voice objects, refreshing
// before each advance. The second pulls samples straight from an OpenAL loopback device, which
// renders only when asked, so no sound hardware paces it.
constexpr int kVoices = 32;
constexpr int kRate = 8000;
// Integer division drops the fraction: 8000 / 60 gives 133 samples per tick.
constexpr int kFramesPerTick = kRate / 60;

std::vector<float> tone() {
  std::vector<float> s(22050);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(std::sin(i * 0.1));
  return s;
}

void BM_SilentFrame(benchmark::State& state) {
  ng::AudioDeviceOptions o;
  o.headless = true;
  auto device = ng::AudioDevice::open(o);
  auto clip = ng::AudioClip::fromSamples("tone", tone(), 1, 22050);
  // Declared after the device, whose raw pointer each voice is given, so the voices are destroyed
  // first.
  std::vector<std::unique_ptr<ng::AudioVoice>> voices;
  for (int i = 0; i < kVoices; ++i) {
    auto v = std::make_unique<ng::AudioVoice>();
    v->setDevice(device.get());
    v->setClip(clip);
    v->setLoop(true);
    v->setSpatialBlend(1);
    v->setPosition(float(i), 0, 5);
    v->play();
    voices.push_back(std::move(v));
  }
  for (auto _ : state) {
    device->refresh();
    device->advance(1.0f / 60.0f);
  }
}
BENCHMARK(BM_SilentFrame);

void BM_SilentFrame_Baseline(benchmark::State& state) {
  ALCdevice* dev = alcLoopbackOpenDeviceSOFT(nullptr);
  const ALCint attrs[] = {ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                          ALC_FREQUENCY, kRate, 0};
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  alcMakeContextCurrent(ctx);
  auto clip = ng::AudioClip::fromSamples("tone", tone(), 1, 22050);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // The size is in bytes: 22,050 mono samples of 16 bits make 44,100.
  alBufferData(buffer, AL_FORMAT_MONO16, clip->samples().data(), ALsizei(clip->samples().size() * 2), 22050);
  ALuint sources[kVoices];
  alGenSources(kVoices, sources);
  alDistanceModel(AL_NONE);
  for (int i = 0; i < kVoices; ++i) {
    ALuint s = sources[i];
    alSource3f(s, AL_POSITION, float(i), 0, -5);
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_LOOPING, AL_TRUE);
    alSourcePlay(s);
  }
  // One 16-bit mono sample per frame, matching the format in the context attributes; another
  // format there needs another buffer size.
  std::vector<int16_t> out(kFramesPerTick);
  for (auto _ : state) {
    alcRenderSamplesSOFT(dev, out.data(), kFramesPerTick);
    benchmark::DoNotOptimize(out.data());
  }
  // Sources go before the buffer, because OpenAL refuses to delete a buffer still attached to a
  // source.
  alDeleteSources(kVoices, sources);
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(ctx);
  alcCloseDevice(dev);
}
BENCHMARK(BM_SilentFrame_Baseline);

}  // namespace
