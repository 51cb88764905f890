/*
 * Runs an engine sound inside a stepped scene: JSON builds the object, a test sets the gas pedal,
 * steps frames and reads pitch and volume back from the component and its source. The revs close
 * in on their target exponentially, with one time constant for rising and another for falling, and
 * pitch and volume both follow them. One test also listens to the result through a loopback
 * device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/engine_sound.h"
#include "platform/core/assets.h"
#include "support/engine_fixture.h"

namespace ng {
namespace {

using namespace audiotest;

class EngineSoundTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must come before build(), because the scene names this clip by its asset path. Its 441 whole
    // cycles meet without a jump when it loops.
    Assets::put<AudioClip>("test/engine_sine", sine(441, 1.0f));
    build(R"({"objects": [
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Bike", "components": [{"type": "EngineSound", "clip": "test/engine_sine", "idlePitch": 1,
        "maxPitch": 2, "riseTime": 0.5, "fallTime": 0.25, "idleVolume": 0.4, "fullVolume": 1}]}]})");
    bike = SceneObject::find("Bike")->getComponent<EngineSound>();
    ASSERT_NE(bike, nullptr);
    // The JSON gives Bike no AudioSource, so the component has to supply one itself.
    ASSERT_NE(bike->source(), nullptr);
  }
  EngineSound* bike = nullptr;
};

TEST_F(EngineSoundTest, IdlesWhileEnabled) {
  step();
  EXPECT_TRUE(bike->source()->isPlaying());
  EXPECT_TRUE(bike->source()->loop());
  EXPECT_FLOAT_EQ(bike->currentPitch(), 1.0f);
  EXPECT_FLOAT_EQ(bike->source()->volume(), 0.4f);
  stepSeconds(3);
  EXPECT_TRUE(bike->source()->isPlaying());
}

TEST_F(EngineSoundTest, PedalRaisesAndReleasesThePitchSmoothly) {
  bike->gasPedal = true;
  float last = bike->currentPitch();
  // One time constant of gas: 63 % of the way to max, climbing every frame.
  for (int i = 0; i < 30; ++i) {
    step();
    EXPECT_GT(bike->currentPitch(), last);
    last = bike->currentPitch();
  }
  // The 30 frames add up to the rise time of 0.5 s. Revs are then 1 - 1/e, about 0.632, which
  // gives pitch 1.632 and volume 0.4 + 0.6 * 0.632, about 0.779.
  EXPECT_NEAR(bike->currentPitch(), 1.0f + (1 - std::exp(-1.0f)), 0.01f);
  EXPECT_FLOAT_EQ(bike->source()->pitch(), bike->currentPitch());
  EXPECT_FLOAT_EQ(bike->source()->volume(), 0.4f + 0.6f * bike->revs());
  stepSeconds(3);
  EXPECT_NEAR(bike->currentPitch(), 2.0f, 0.005f);
  EXPECT_NEAR(bike->source()->volume(), 1.0f, 0.005f);

  bike->gasPedal = false;
  stepSeconds(0.25f);  // one (shorter) time constant of coasting
  EXPECT_NEAR(bike->currentPitch(), 1.0f + std::exp(-1.0f), 0.02f);
  stepSeconds(2);
  EXPECT_NEAR(bike->currentPitch(), 1.0f, 0.005f);
}

TEST_F(EngineSoundTest, HeardPitchFollowsTheRevs) {
  engine().system<AudioSystem>()->useDevice(loopback());
  step();
  renderLeft(engine().system<AudioSystem>()->device(), 0.02f);
  EXPECT_NEAR(frequency(renderLeft(engine().system<AudioSystem>()->device(), 0.2f), kRate), 441.0f, 3.0f);
  bike->gasPedal = true;
  stepSeconds(4);
  renderLeft(engine().system<AudioSystem>()->device(), 0.02f);
  // Four seconds are eight rise times, so the pitch is practically 2 and 441 Hz is heard as 882.
  EXPECT_NEAR(frequency(renderLeft(engine().system<AudioSystem>()->device(), 0.2f), kRate), 882.0f, 5.0f);
}

TEST_F(EngineSoundTest, DisablingStopsAndReenablingRestartsAtIdle) {
  bike->gasPedal = true;
  stepSeconds(1);
  bike->setEnabled(false);
  EXPECT_FALSE(bike->source()->isPlaying());
  stepSeconds(1);
  EXPECT_FALSE(bike->source()->isPlaying());
  bike->setEnabled(true);
  EXPECT_TRUE(bike->source()->isPlaying());
  // The pedal is still down, but no frame has run since enabling, so the revs read idle.
  EXPECT_FLOAT_EQ(bike->currentPitch(), 1.0f);
}

TEST_F(EngineSoundTest, UsesAnExistingSourceAndItsClip) {
  build(R"({"objects": [{"name": "Car", "components": [
    {"type": "AudioSource", "clip": "sounds/engine_loop.wav", "outputGroup": "Effects"},
    {"type": "EngineSound"}]}]})");
  auto* car = SceneObject::find("Car");
  // The source already on the object is used instead of a second one, and it keeps its clip and
  // group.
  EXPECT_EQ(car->getComponents<AudioSource>().size(), 1u);
  auto* s = car->getComponent<AudioSource>();
  step();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop());
  EXPECT_EQ(s->outputGroup(), "Effects");
  EXPECT_EQ(s->clip()->name(), "engine_loop.wav");
}

}  // namespace
}  // namespace ng
