/*
 * Judges a voice by what comes out of it: a test sets the voice up, renders samples from a
 * loopback device and measures peak, RMS or frequency. Playback moves on by rendering, so each
 * test decides how much time has passed, and the rendered lengths have to fit the clip's length.
 * The fixture serves the tests that need one device and one clip; the plain tests near the end
 * build their own, since they are about a device that is absent, closes early or is swapped for a
 * second.
 */
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/audio/audio_voice.h"
#include "platform/core/log.h"

namespace ng {
namespace {

using namespace audiotest;

// A loopback device and a voice on it playing a 441 Hz sine.
class VoiceMix : public ::testing::Test {
 protected:
  void SetUp() override {
    device = loopback();
    ASSERT_EQ(device->kind(), AudioDeviceKind::Loopback);
    voice.setName("test voice");
    voice.setDevice(device.get());
    voice.setClip(sine(441, 1.0f));
  }
  // The mix after the first moments (gain changes ramp in over a few samples).
  std::vector<float> settled(float seconds) {
    // At 44100 Hz this throws away 882 frames, so a measurement does not catch a gain still on its
    // way to its new value. The thrown-away frames play too: settled(0.1f) moves the voice on by
    // 0.12 s.
    renderLeft(*device, 0.02f);
    return renderLeft(*device, seconds);
  }
  // Declared before the voice because members are destroyed in reverse order: the voice goes
  // first, while the device it points to still exists.
  std::unique_ptr<AudioDevice> device;
  AudioVoice voice;
};

TEST_F(VoiceMix, PitchScalesTheFrequency) {
  for (float pitch : {1.0f, 1.5f, 0.5f, 2.0f}) {
    SCOPED_TRACE(pitch);
    voice.setPitch(pitch);
    voice.play();
    float hz = frequency(settled(0.3f), kRate);
    EXPECT_NEAR(hz, 441.0f * pitch, 441.0f * pitch * 0.005f);
    // The four rounds use 0.32 s times 1, 1.5, 0.5 and 2, together 1.6 s of a 1 s clip, so each
    // round has to start the clip afresh.
    voice.stop();
  }
}

TEST_F(VoiceMix, VolumeScalesThePeak) {
  voice.play();
  float full = peak(settled(0.1f));
  // The later peaks are compared with this one, which cancels the device's own scaling. Were it 0,
  // silence would pass every round.
  ASSERT_GT(full, 0.1f);
  for (float volume : {0.5f, 0.25f, 0.0f}) {
    SCOPED_TRACE(volume);
    voice.setVolume(volume);
    EXPECT_NEAR(peak(settled(0.1f)), full * volume, 0.01f);
  }
}

TEST_F(VoiceMix, LoopKeepsSoundingUntilStopped) {
  voice.setClip(sine(441, 0.25f));
  voice.setLoop(true);
  voice.play();
  renderLeft(*device, 0.5f);  // twice the clip
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_GT(rms(renderLeft(*device, 0.1f)), 0.1f);
  voice.stop();
  EXPECT_FALSE(voice.isPlaying());
  // settled() leaves room for a short fade after stop(); past that the mix must be exactly zero.
  EXPECT_EQ(peak(settled(0.1f)), 0.0f);
}

TEST_F(VoiceMix, OneShotClipEndsByItself) {
  voice.setClip(sine(441, 0.25f));
  voice.play();
  EXPECT_TRUE(voice.isPlaying());
  renderLeft(*device, 0.3f);
  EXPECT_FALSE(voice.isPlaying());
  // No settling is needed: the 0.25 s clip ran out 0.05 s before the end of the previous render.
  EXPECT_EQ(peak(renderLeft(*device, 0.1f)), 0.0f);
}

TEST_F(VoiceMix, MixerGroupsScaleTheirSources) {
  voice.setGroup("Effects");
  voice.play();
  float full = peak(settled(0.1f));
  struct Case {
    float effects, master, factor;
  };
  // The factor is the product of group and master, so 0.5 and 0.5 give 0.25. The last case turns
  // both back up to show that silence is not final. All six measurements take 0.72 s, which stays
  // inside the clip.
  for (Case c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{0.5f, 1, 0.5f}, Case{0.5f, 0.5f, 0.25f}, Case{1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "effects " << c.effects << " master " << c.master);
    device->mixer().setVolume("Effects", c.effects);
    device->mixer().setVolume("Master", c.master);
    EXPECT_FLOAT_EQ(voice.effectiveGain(), c.factor);
    EXPECT_NEAR(peak(settled(0.1f)), full * c.factor, 0.01f);
  }
}

TEST_F(VoiceMix, OtherGroupsAndMuteAreIndependent) {
  voice.setGroup("Effects");
  device->mixer().setVolume("Music", 0);
  voice.play();
  EXPECT_GT(peak(settled(0.1f)), 0.1f);
  voice.setMute(true);
  // Mute silences the output but does not count as stopping.
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_EQ(peak(settled(0.1f)), 0.0f);
}

TEST_F(VoiceMix, DisabledListenerHearsNothing) {
  voice.play();
  device->setListenerEnabled(false);
  EXPECT_EQ(peak(settled(0.1f)), 0.0f);
  EXPECT_TRUE(voice.isPlaying());
  device->setListenerEnabled(true);
  EXPECT_GT(peak(settled(0.1f)), 0.1f);
}

TEST_F(VoiceMix, PauseHoldsThePlace) {
  voice.play();
  renderLeft(*device, 0.2f);
  voice.pause();
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_TRUE(voice.isPaused());
  float at = voice.time();
  EXPECT_NEAR(at, 0.2f, 0.01f);
  EXPECT_EQ(peak(settled(0.2f)), 0.0f);
  // The 0.22 s rendered while paused must not move the position at all, hence the exact
  // comparison.
  EXPECT_FLOAT_EQ(voice.time(), at);
  voice.unPause();
  EXPECT_TRUE(voice.isPlaying());
  renderLeft(*device, 0.1f);
  EXPECT_NEAR(voice.time(), at + 0.1f, 0.01f);
}

TEST_F(VoiceMix, TimeSetWhileStoppedStartsThere) {
  voice.setTime(0.5f);
  EXPECT_FLOAT_EQ(voice.time(), 0.5f);
  voice.play();
  renderLeft(*device, 0.1f);
  EXPECT_NEAR(voice.time(), 0.6f, 0.01f);
  voice.setTime(0.2f);
  EXPECT_NEAR(voice.time(), 0.2f, 0.01f);
}

TEST_F(VoiceMix, TimeOutsideTheClipIsRefusedWithALine) {
  LogCapture log;
  voice.setTime(5.0f);
  voice.setTime(-1.0f);
  EXPECT_EQ(log.count("AudioVoice::setTime 'test voice'"), 2);
  // A refused time leaves the old position; 5 s is not clamped to the end of the 1 s clip.
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
}

TEST_F(VoiceMix, OneShotsOverlapAndStopWithTheVoice) {
  auto blip = sine(882, 0.1f);
  voice.playOneShot(blip, 0.5f);
  EXPECT_TRUE(voice.isPlaying());
  renderLeft(*device, 0.15f);
  EXPECT_FALSE(voice.isPlaying());

  voice.setLoop(true);
  voice.play();
  voice.playOneShot(blip);
  voice.playOneShot(blip);
  // The blips last 0.1 s and settled() covers their first 0.07 s, so both still sound on top of
  // the loop here. The next 0.1 s runs past their end, which leaves the loop by itself for the
  // second peak.
  float both = peak(settled(0.05f));
  renderLeft(*device, 0.1f);
  float alone = peak(renderLeft(*device, 0.05f));
  EXPECT_GT(both, alone * 1.5f);
  voice.playOneShot(blip);
  voice.stop();
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(peak(settled(0.1f)), 0.0f);
}

TEST_F(VoiceMix, PlayWithoutAClipSaysSo) {
  LogCapture log;
  voice.setClip(nullptr);
  voice.play();
  voice.playOneShot(nullptr);
  EXPECT_EQ(log.count("'test voice': no clip"), 2);
  EXPECT_FALSE(voice.isPlaying());
}

TEST_F(VoiceMix, ChangingTheClipStops) {
  voice.play();
  voice.setClip(sine(300, 0.5f));
  EXPECT_FALSE(voice.isPlaying());
  voice.play();
  EXPECT_NEAR(frequency(settled(0.2f), kRate), 300.0f, 2.0f);
}

TEST_F(VoiceMix, DistanceFallOff) {
  struct Case {
    AudioRolloff rolloff;
    float blend, distance, gain;
  };
  // Logarithmic gain is min distance over distance: 1/4 is 0.25, and past max it stays at 1/10.
  // Linear gain is (max - distance) / (max - min): (10 - 5.5) / 9 is 0.5. The blend mixes that
  // with the full gain of 2D, so a gain of 0 at blend 0.5 comes out as 0.5.
  const Case cases[] = {
      {AudioRolloff::Logarithmic, 1, 0.5f, 1.0f},  // inside min distance
      {AudioRolloff::Logarithmic, 1, 4, 0.25f},
      {AudioRolloff::Logarithmic, 1, 100, 0.1f},   // beyond max: held at max
      {AudioRolloff::Linear, 1, 1, 1.0f},
      {AudioRolloff::Linear, 1, 5.5f, 0.5f},
      {AudioRolloff::Linear, 1, 10, 0.0f},
      {AudioRolloff::Linear, 0.5f, 10, 0.5f},
      {AudioRolloff::Linear, 0, 10, 1.0f},  // 2D ignores distance
  };
  voice.setMinDistance(1);
  voice.setMaxDistance(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rolloff) << " blend " << c.blend << " at " << c.distance);
    voice.setRolloff(c.rolloff);
    voice.setSpatialBlend(c.blend);
    voice.setPosition(0, 0, c.distance);
    EXPECT_NEAR(voice.distanceGain(), c.gain, 1e-5f);
  }
}

TEST_F(VoiceMix, ListenerPositionCountsAndFarSourcesAreSilent) {
  voice.setSpatialBlend(1);
  voice.setRolloff(AudioRolloff::Linear);
  voice.setMinDistance(1);
  voice.setMaxDistance(10);
  voice.setPosition(0, 0, 20);
  voice.play();
  EXPECT_EQ(peak(settled(0.1f)), 0.0f);
  AudioListenerPose pose;
  // The source at 20 is now 1 away, which is the min distance, so the gain goes from 0 to 1.
  pose.position[2] = 19;
  device->setListenerPose(pose);
  EXPECT_FLOAT_EQ(voice.effectiveGain(), 1.0f);
  EXPECT_GT(peak(settled(0.1f)), 0.1f);
}

TEST_F(VoiceMix, SourceToTheRightIsLouderOnTheRight) {
  voice.setSpatialBlend(1);
  voice.setPosition(3, 0, 0);
  voice.play();
  renderLeft(*device, 0.02f);
  // Rendered directly because renderLeft() drops the right channel: 4410 frames are 8820
  // interleaved floats, split by hand below.
  auto mix = device->render(kRate / 10);
  std::vector<float> l(mix.size() / 2), r(mix.size() / 2);
  for (size_t i = 0; i < l.size(); ++i) l[i] = mix[2 * i], r[i] = mix[2 * i + 1];
  EXPECT_GT(rms(r), rms(l) * 2);
}

TEST(AudioVoice, SettingsStayReadableWithoutADevice) {
  AudioVoice v;
  v.setVolume(0.3f);
  v.setPitch(1.25f);
  v.setLoop(true);
  v.setGroup("Music");
  v.setVolume(std::nanf(""));
  // NaN is refused and the earlier volume stays.
  EXPECT_FLOAT_EQ(v.volume(), 0.3f);
  EXPECT_FLOAT_EQ(v.pitch(), 1.25f);
  EXPECT_TRUE(v.loop());
  EXPECT_EQ(v.group(), "Music");
  EXPECT_FLOAT_EQ(v.effectiveGain(), 0.3f);
  v.setClip(sine(441, 0.1f));
  LogCapture log;
  v.play();
  EXPECT_EQ(log.count("no audio device"), 1);
  EXPECT_FALSE(v.isPlaying());
}

TEST(AudioVoice, DeviceClosingUnderAVoiceLeavesItSafe) {
  auto device = loopback();
  AudioVoice v;
  v.setDevice(device.get());
  v.setClip(sine(441, 0.5f));
  v.play();
  v.playOneShot(v.clip());
  // The reverse of the fixture's order: the device goes first, with the clip and a one-shot still
  // playing, and the voice has to let go of its pointer.
  device.reset();
  EXPECT_EQ(v.device(), nullptr);
  EXPECT_FALSE(v.isPlaying());
  EXPECT_FLOAT_EQ(v.volume(), 1.0f);
}

TEST(AudioVoice, VoicesMoveBetweenDevices) {
  auto a = loopback();
  auto b = loopback();
  AudioVoice v;
  v.setClip(sine(441, 1.0f));
  v.setLoop(true);
  v.setDevice(a.get());
  v.play();
  EXPECT_GT(peak(renderLeft(*a, 0.1f)), 0.1f);
  v.setDevice(b.get());
  EXPECT_EQ(a->voiceCount(), 0);
  EXPECT_EQ(peak(renderLeft(*a, 0.1f)), 0.0f);
  v.play();
  renderLeft(*b, 0.02f);
  EXPECT_NEAR(frequency(renderLeft(*b, 0.2f), kRate), 441.0f, 2.0f);
}

TEST(AudioVoice, ClipsDroppedWhileTheDeviceLivesAreFreedAndReplayable) {
  auto device = loopback();
  AudioVoice v;
  v.setDevice(device.get());
  for (int i = 0; i < 3; ++i) {
    // The clip is passed as a temporary, so the test keeps no hold on the previous one, and a new
    // clip may land at the same address. Hearing 300, 400 and then 500 Hz shows that the new
    // samples are played.
    v.setClip(sine(300.0f + 100.0f * i, 0.5f));
    v.play();
    renderLeft(*device, 0.02f);
    EXPECT_NEAR(frequency(renderLeft(*device, 0.2f), kRate), 300.0f + 100.0f * i, 2.0f);
  }
}

}  // namespace
}  // namespace ng
