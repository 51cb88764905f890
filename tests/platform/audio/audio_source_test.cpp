/*
 * Runs audio sources and listeners inside a headless engine, from scene JSON to the sound that
 * comes out. Tests build a scene, step the engine so that object positions and playback move on,
 * then read either the source's own state or the peak of the rendered mix. The peak needs a
 * loopback device, which those tests swap in before building the scene; the others stay on the
 * silent device. The closing tests leave the scene aside and check the shipped sound files
 * themselves.
 */
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/assets.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"

namespace ng {
namespace {

using namespace audiotest;

// A headless engine with its standard audio system; tests that measure the mix swap in a loopback device.
class AudioScene : public ngtest::EngineTest {
 protected:
  // The base SetUp has to run first, as the audio system is fetched from the engine. The tone is
  // stored under an asset name so that scene JSON can refer to it like a file.
  void SetUp() override {
    EngineTest::SetUp();
    audio = engine().system<AudioSystem>();
    ASSERT_NE(audio, nullptr);
    Assets::put<AudioClip>("test/sine441", sine(441, 0.5f));
  }
  void useLoopback() { audio->useDevice(loopback()); }
  // The first 0.02 s is thrown away so that the peak is taken after a change made just before the
  // call. Only looping sources are measured this way, because the tone lasts just 0.5 s and
  // repeated calls would outrun it.
  float heardPeak() {
    renderLeft(audio->device(), 0.02f);
    return peak(renderLeft(audio->device(), 0.1f));
  }
  // The lookup result is used unchecked, so the name must belong to an object in the built scene.
  AudioSource* source(const char* name) { return SceneObject::find(name)->getComponent<AudioSource>(); }
  AudioSystem* audio = nullptr;
};

TEST_F(AudioScene, FieldsComeFromTheSceneFile) {
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Horn", "components": [{"type": "AudioSource", "clip": "sounds/engine_loop.wav", "volume": 0.7,
      "pitch": 1.2, "loop": true, "playOnWake": false, "mute": true, "spatialBlend": 1, "rolloff": "linear",
      "minDistance": 2, "maxDistance": 40, "outputGroup": "Effects"}]}]})");
  AudioSource* s = source("Horn");
  ASSERT_NE(s->clip(), nullptr);
  // The clip's name is the bare file name, without the folder given in the scene.
  EXPECT_EQ(s->clip()->name(), "engine_loop.wav");
  EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.2f);
  EXPECT_TRUE(s->loop());
  EXPECT_FALSE(s->playOnWake);
  EXPECT_TRUE(s->mute());
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
  EXPECT_EQ(s->rolloff(), AudioRolloff::Linear);
  EXPECT_FLOAT_EQ(s->minDistance(), 2.0f);
  EXPECT_FLOAT_EQ(s->maxDistance(), 40.0f);
  EXPECT_EQ(s->outputGroup(), "Effects");
  EXPECT_FALSE(s->isPlaying());
}

// An unknown rolloff name makes the whole build fail instead of falling back to a default, and the
// log quotes the bad value.
TEST_F(AudioScene, BadRolloffNameIsRejected) {
  LogCapture log;
  EXPECT_FALSE(engine().buildFromJson(
      R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "rolloff": "cubic"}]}]})", "bad.json"));
  EXPECT_TRUE(log.contains("cubic"));
}

TEST_F(AudioScene, PlayOnWakeFollowsFramesOnTheSilentDevice) {
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Beep", "components": [{"type": "AudioSource", "clip": "test/sine441"}]}]})");
  // The scene does not mention playOnWake, so this also shows that it is on by default and takes
  // effect during the build, before any step. The tolerance of 0.002 s below is far smaller than a
  // frame, so being one frame off fails.
  AudioSource* s = source("Beep");
  EXPECT_TRUE(s->isPlaying());
  // 0.5 s at 60 frames a second: playing through frame 29, over by frame 31, whatever the game clock does.
  Time::setTimeScale(0.0f);
  step(29);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 29.0f / 60.0f, 0.002f);
  step(2);
  EXPECT_FALSE(s->isPlaying());
}

// Switching the listener off silences the output completely but does not stop the source, which is
// heard again once the listener returns.
TEST_F(AudioScene, ListenerDecidesWhetherAnythingIsHeard) {
  useLoopback();
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Tone", "components": [{"type": "AudioSource", "clip": "test/sine441", "loop": true}]}]})");
  step();
  EXPECT_GT(heardPeak(), 0.1f);
  SceneObject::find("Ears")->getComponent<AudioListener>()->setEnabled(false);
  EXPECT_EQ(audio->activeListener(), nullptr);
  EXPECT_EQ(heardPeak(), 0.0f);
  EXPECT_TRUE(source("Tone")->isPlaying());
  SceneObject::find("Ears")->getComponent<AudioListener>()->setEnabled(true);
  EXPECT_GT(heardPeak(), 0.1f);
}

// Three enabled listeners produce a single line, not one for each extra, and the first in the
// scene stays the active one.
TEST_F(AudioScene, SecondListenerIsReportedOnce) {
  LogCapture log;
  build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "AudioListener"}]},
    {"name": "Other", "components": [{"type": "AudioListener"}]},
    {"name": "Third", "components": [{"type": "AudioListener"}]}]})");
  EXPECT_EQ(log.count("listeners are enabled; only the one on 'Camera' hears"), 1);
  EXPECT_EQ(&audio->activeListener()->object(), SceneObject::find("Camera"));
}

// Both sources use the same tone, so the peak of the music alone serves as the reference for the
// effects. A volume set on a group must also hold for a source that starts later: Fx is first
// played while its group is at 0 and stays silent. It is heard alone at half the reference once
// the group is raised, since Music is still at 0.
TEST_F(AudioScene, GroupVolumesReachPlayingSources) {
  useLoopback();
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "test/sine441", "loop": true,
      "outputGroup": "Music"}]},
    {"name": "Fx", "components": [{"type": "AudioSource", "clip": "test/sine441", "loop": true, "playOnWake": false,
      "outputGroup": "Effects"}]}]})");
  step();
  float music = heardPeak();
  audio->mixer().setVolume("Effects", 0);
  EXPECT_NEAR(heardPeak(), music, 0.01f);
  audio->mixer().setVolume("Music", 0);
  EXPECT_EQ(heardPeak(), 0.0f);
  source("Fx")->play();
  EXPECT_EQ(heardPeak(), 0.0f);
  audio->mixer().setVolume("Effects", 0.5f);
  EXPECT_NEAR(heardPeak(), music * 0.5f, 0.01f);
}

// Linear rolloff falls from 1 at distance 1 to 0 at distance 20. At 30 the car is out of range; at
// 10.5 the gain is (20 - 10.5) / (20 - 1) = 0.5. Moving the listener to 10 leaves a distance of
// 0.5, below the minimum, so the gain is full. Each move is followed by a step before the gain is
// read.
TEST_F(AudioScene, SourcesFollowTheirObjectsAndTheListener) {
  useLoopback();
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Car", "position": [0, 0, 30], "components": [{"type": "AudioSource", "clip": "test/sine441",
      "loop": true, "spatialBlend": 1, "rolloff": "linear", "minDistance": 1, "maxDistance": 20}]}]})");
  step();
  AudioSource* car = source("Car");
  EXPECT_FLOAT_EQ(car->effectiveGain(), 0.0f);
  EXPECT_EQ(heardPeak(), 0.0f);
  SceneObject::find("Car")->transform().setPosition(Vec3(0, 0, 10.5f));
  step();
  EXPECT_NEAR(car->effectiveGain(), 0.5f, 1e-4f);
  SceneObject::find("Ears")->transform().setPosition(Vec3(0, 0, 10));
  step();
  EXPECT_FLOAT_EQ(car->effectiveGain(), 1.0f);
  EXPECT_GT(heardPeak(), 0.1f);
}

TEST_F(AudioScene, DisabledSourcesStopAndRefuseToPlay) {
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Loop", "components": [{"type": "AudioSource", "clip": "test/sine441", "loop": true}]}]})");
  AudioSource* s = source("Loop");
  ASSERT_TRUE(s->isPlaying());
  s->setEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  LogCapture log;
  // Playing a disabled source is refused with one log line and leaves it stopped.
  s->play();
  EXPECT_EQ(log.count("AudioSource::play on 'Loop': the source is disabled"), 1);
  EXPECT_FALSE(s->isPlaying());
  s->setEnabled(true);  // plays on wake again
  EXPECT_TRUE(s->isPlaying());
}

// The message names start with a capital and reach the source through its object, so renaming one
// breaks callers that use only the string. The order matters here: UnPause needs the paused state
// left by the message before it.
TEST_F(AudioScene, OperationsByName) {
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "S", "components": [{"type": "AudioSource", "clip": "test/sine441", "loop": true,
      "playOnWake": false}]}]})");
  AudioSource* s = source("S");
  SceneObject::find("S")->sendMessage("Play");
  EXPECT_TRUE(s->isPlaying());
  SceneObject::find("S")->sendMessage("Pause");
  EXPECT_TRUE(s->isPaused());
  SceneObject::find("S")->sendMessage("UnPause");
  EXPECT_TRUE(s->isPlaying());
  SceneObject::find("S")->sendMessage("Stop");
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioScene, SourcesAddedInCodeAndOneShots) {
  auto* o = SceneObject::create("Speaker");
  auto* s = o->addComponent<AudioSource>();
  EXPECT_FALSE(s->isPlaying());  // no clip yet: nothing to play on wake
  // A one-shot counts as playing even though the source has no clip of its own. The last check
  // relies on the shipped coin sound ending within the 0.5 s stepped below.
  s->playOneShot(Assets::load<AudioClip>("sounds/coin.wav"), 0.8f);
  EXPECT_TRUE(s->isPlaying());
  stepSeconds(0.5f);
  EXPECT_FALSE(s->isPlaying());
}

// A missing file is reported once whether it is loaded directly or through a scene. The direct
// load returns null, while the scene build fails as a whole. Separate captures keep the two counts
// apart.
TEST_F(AudioScene, MissingSoundFileNamesTheFile) {
  {
    LogCapture log;
    EXPECT_EQ(Assets::load<AudioClip>("sounds/not-there.wav"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("sounds/not-there.wav"));
  }
  {
    LogCapture log;
    EXPECT_FALSE(engine().buildFromJson(
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "sounds/gone.ogg"}]}]})",
        "scene.json"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("sounds/gone.ogg"));
  }
}

// A looping source would never end by itself, so the voice count can drop to 0 only because its
// object was destroyed. The extra step at the end runs the system once more with the source gone.
TEST_F(AudioScene, DestroyedSourcesLeaveTheSystem) {
  build(R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "S", "components": [{"type": "AudioSource", "clip": "test/sine441", "loop": true}]}]})");
  EXPECT_EQ(audio->device().voiceCount(), 1);
  destroy(SceneObject::find("S"));
  step();
  EXPECT_EQ(audio->device().voiceCount(), 0);
  step();
}

// The shipped sounds made by tools/make-sounds.
TEST(ShippedSounds, AllLoadAsSmallMonoClips) {
  struct Case {
    const char* path;
    float minLength, maxLength;
  };
  for (Case c : {Case{"sounds/click.wav", 0.01f, 0.2f}, Case{"sounds/blast.wav", 0.5f, 2.0f},
                 Case{"sounds/shot.wav", 0.1f, 0.5f}, Case{"sounds/hit.wav", 0.1f, 0.5f},
                 Case{"sounds/coin.wav", 0.1f, 0.6f}, Case{"sounds/engine_loop.wav", 0.5f, 2.0f},
                 Case{"sounds/music_loop.wav", 2.0f, 10.0f}}) {
    SCOPED_TRACE(c.path);
    auto clip = Assets::load<AudioClip>(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_GE(clip->length(), c.minLength);
    EXPECT_LE(clip->length(), c.maxLength);
    // Samples are 16-bit, so the limit of 8000 below is about a quarter of full scale.
    int peakSample = 0;
    for (int16_t v : clip->samples()) peakSample = std::max(peakSample, std::abs(int(v)));
    EXPECT_GT(peakSample, 8000);  // audible, not a silent file
  }
}

// A loop clicks when the jump from its last sample to its first does not fit the wave. The test
// extends the line through the last two samples: if they are 100 and 110, the next should be near
// 120. The first sample may miss that by an eighth of the largest step found inside the clip, so
// with a largest step of 400 the allowance is 50.
TEST(ShippedSounds, LoopsWrapWithoutAClick) {
  for (const char* path : {"sounds/engine_loop.wav", "sounds/music_loop.wav"}) {
    SCOPED_TRACE(path);
    auto clip = Assets::load<AudioClip>(path);
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples();
    int biggestStep = 0;
    // Starts at 1 because each sample is compared with the one before it; the step across the wrap
    // is left out and judged separately.
    for (size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
    // Across the wrap the wave goes on as it was going: the first sample is near where the last two
    // samples point.
    int predicted = 2 * s[s.size() - 1] - s[s.size() - 2];
    EXPECT_LE(std::abs(s[0] - predicted), biggestStep / 8);
  }
}

}  // namespace
}  // namespace ng
