/*
 * Checks how an audio device is chosen and how voices and mixer behave when nothing can be heard.
 * Opening falls back to a silent device, which still keeps volumes and moves playback on, but only
 * by the time passed to advance. The fixture opens that device through the headless option and
 * attaches a voice with a half-second tone. The mixer test needs no device.
 */
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/audio/audio_voice.h"
#include "platform/core/log.h"

namespace ng {
namespace {

using namespace audiotest;

TEST(AudioDevice, FallsBackToTheSilentDeviceWithOneLine) {
  AudioDeviceOptions o;
  o.deviceName = "no such sound card";
  LogCapture log;
  auto device = AudioDevice::open(o);
  EXPECT_EQ(device->kind(), AudioDeviceKind::Silent);
  EXPECT_FALSE(device->audible());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("no sound device named 'no such sound card'; using the silent device"));
}

// The device name is one that would log a line in a normal open; with headless set, the same name
// must pass without any.
TEST(AudioDevice, HeadlessRunsAreSilentWithoutComment) {
  AudioDeviceOptions o;
  o.headless = true;
  o.deviceName = "no such sound card";
  LogCapture log;
  auto device = AudioDevice::open(o);
  EXPECT_EQ(device->kind(), AudioDeviceKind::Silent);
  EXPECT_TRUE(log.lines().empty());
}

TEST(AudioDevice, DefaultDeviceAlwaysOpensSomething) {
  // With a sound card it is the card; the test environment selects OpenAL's null driver, which counts
  // as no card. Either way one device comes back and takes voices.
  LogCapture log;
  auto device = AudioDevice::open();
  ASSERT_NE(device, nullptr);
  if (!device->audible()) {
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

// The silent device: values stay readable and playback follows the frames it is advanced by.
class SilentDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioDeviceOptions o;
    o.headless = true;
    device = AudioDevice::open(o);
    voice.setDevice(device.get());
    voice.setClip(sine(441, 0.5f));
  }
  // Members are destroyed in reverse order, so the voice goes first, while the device it is
  // attached to still exists. Keep this order.
  std::unique_ptr<AudioDevice> device;
  AudioVoice voice;
};

TEST_F(SilentDevice, PlaybackAdvancesOnlyWithFrames) {
  voice.setVolume(0.4f);
  voice.setPitch(2.0f);
  voice.play();
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.volume(), 0.4f);
  EXPECT_FLOAT_EQ(voice.pitch(), 2.0f);
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  // Six frames make 0.1 s, and pitch 2 doubles that to 0.2 s of clip time. The 0.2 s below adds
  // another 0.4 s, which passes the end of the 0.5 s clip.
  for (int i = 0; i < 6; ++i) device->advance(1.0f / 60.0f);
  EXPECT_NEAR(voice.time(), 0.2f, 0.005f);
  device->advance(0.2f);
  EXPECT_FALSE(voice.isPlaying());
}

TEST_F(SilentDevice, LoopingOnSilentDeviceNeverEnds) {
  voice.setLoop(true);
  voice.play();
  // Three seconds is six whole passes of the clip, so the time lands close to the seam; only its
  // range is checked.
  device->advance(3.0f);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_GE(voice.time(), 0.0f);
  EXPECT_LT(voice.time(), 0.5f);
  voice.stop();
  EXPECT_FALSE(voice.isPlaying());
}

TEST_F(SilentDevice, MixerAndListenerValuesAreKept) {
  device->mixer().setVolume("Music", 0.25f);
  device->setListenerEnabled(false);
  voice.setGroup("Music");
  EXPECT_FLOAT_EQ(device->mixer().volume("Music"), 0.25f);
  // The gain is still the group's 0.25 with the listener off, so the listener state is not part of
  // this value.
  EXPECT_FLOAT_EQ(voice.effectiveGain(), 0.25f);
  EXPECT_FALSE(device->listenerEnabled());
}

TEST_F(SilentDevice, RenderIsForLoopbackOnly) {
  LogCapture log;
  auto out = device->render(64);
  // 64 frames of interleaved stereo are 128 floats, all zero here.
  EXPECT_EQ(out.size(), 128u);
  EXPECT_EQ(peak(out), 0.0f);
  EXPECT_EQ(log.count("AudioDevice::render"), 1);
}

// A group's volume is multiplied by Master, and 3.0 is limited to 1, so Effects ends at 0.5. The
// empty group gets Master alone, and Master is not applied to itself, which would give 0.25. NaN
// is refused with a log line and the old value stays.
TEST(AudioMixer, GroupsAndMaster) {
  AudioMixer m;
  int changes = 0;
  m.onChange = [&] { ++changes; };
  EXPECT_FLOAT_EQ(m.volume("Anything"), 1.0f);
  m.setVolume("Music", 0.5f);
  m.setVolume("Master", 0.5f);
  m.setVolume("Effects", 3.0f);
  EXPECT_FLOAT_EQ(m.effectiveVolume("Music"), 0.25f);
  EXPECT_FLOAT_EQ(m.effectiveVolume("Effects"), 0.5f);
  EXPECT_FLOAT_EQ(m.effectiveVolume(""), 0.5f);
  EXPECT_FLOAT_EQ(m.effectiveVolume("Master"), 0.5f);
  EXPECT_EQ(changes, 3);
  LogCapture log;
  m.setVolume("Music", std::nanf(""));
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.5f);
  EXPECT_EQ(log.count("AudioMixer::setVolume 'Music'"), 1);
}

}  // namespace
}  // namespace ng
