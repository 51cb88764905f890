// Level1 played headless through its own controls: the HUD's buttons under the pointer, the arrow keys,
// the bike on the physics and the track's ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flow/GamePlayUIManager.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "rider/BikeController.h"
#include "rider/BodyTrigger.h"
#include "rider/SmoothFollow.h"
#include "services/SoundManager.h"
#include "support/race_fixture.h"

namespace {

// The accelerate button's centre in the 1280 x 720 window, from the top-left.
constexpr float kAccelX = 1160, kAccelY = 600;

class Level1Ride : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
    ASSERT_TRUE(engine().loadSceneNow("Level1"));
    step(2);
    hud = GamePlayUIManager::instance.get();
    bike = BikeController::instance.get();
    ASSERT_TRUE(hud && bike && bike->body);
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
  }
  // Degrees away from level, signed, in (-180, 180].
  float pitch() const {
    float z = bike->bodyTransform().eulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
  }
  void holdAccelerate() {
    ng::Input::injectPointer(kAccelX, kAccelY, true);
    step();
  }
  ng::UiImage* accelerateImage() const {
    ng::Transform* t = hud->gameplayInterface->transform().find("AccelerateButton");
    return t ? t->object().getComponent<ng::UiImage>() : nullptr;
  }

  GamePlayUIManager* hud = nullptr;
  BikeController* bike = nullptr;
};

TEST_F(Level1Ride, HoldingTheAccelerateButtonForTenSecondsRidesFarAlongXUpright) {
  holdAccelerate();
  ASSERT_TRUE(GamePlayUIManager::isGameStart) << "the first press on the button starts the race";
  ASSERT_TRUE(accelerateImage());
  EXPECT_EQ(accelerateImage()->sprite, hud->accelerateImgPressed);
  const float startX = bike->bodyTransform().position().x;
  float maxOffPlane = 0;
  bool everUpsideDownOnGround = false;
  int groundFrames = 0, frames = 0;
  // Ten seconds as the player holds the button: real time, 600 frames (8 s of the race's 0.8 time scale).
  const float until = ng::Time::unscaledTime() + 10.0f;
  while (ng::Time::unscaledTime() < until - 1e-4f) {
    step();
    ++frames;
    // Upright on the ground (the steep ramp included); the ramp's flight is allowed its own angles.
    if (bike->onGround) {
      ++groundFrames;
      everUpsideDownOnGround |= std::fabs(pitch()) > 90.0f;
    }
    maxOffPlane = std::max(maxOffPlane, std::fabs(bike->bodyTransform().position().z));
  }
  const ng::Vec3 end = bike->bodyTransform().position();
  EXPECT_GT(end.x - startX, 350.0f) << "at the top speed of 50 the bike covers about 380 m";
  EXPECT_GT(end.y, -0.5f) << "the bike never fell through the track";
  EXPECT_LT(maxOffPlane, 0.05f);
  EXPECT_GT(groundFrames, frames / 2) << "the ground rays find the track pieces on the Default layer";
  EXPECT_FALSE(everUpsideDownOnGround);
  EXPECT_LT(std::fabs(pitch()), 45.0f) << "wheels down (just over the bumps, still settling)";
  EXPECT_FLOAT_EQ(bike->xVelocity, 50.0f);
  EXPECT_GT(bike->frameVelocity().x, 40.0f);
  // The wide view while accelerating, on the camera itself.
  EXPECT_NEAR(ng::Camera::main()->fieldOfView, SmoothFollow::instance->_targetFOV, 0.5f);

  ng::Input::injectPointer(kAccelX, kAccelY, false);
  step();
  EXPECT_FALSE(hud->accelerateButtonDown);
  EXPECT_EQ(accelerateImage()->sprite, hud->accelerateImgRelease);
}

TEST_F(Level1Ride, AFlipOffTheRampScores200AndFillsAThirdOfTheMeter) {
  holdAccelerate();
  // Ride up to the ramp's lip (x 426, 7.3 m up) and into the air.
  ng::Rigidbody* frame = bike->body.get();
  for (int i = 0; i < 2000 && frame->position().x < 430.0f; ++i) step();
  ASSERT_GT(frame->position().x, 430.0f);
  ASSERT_GT(frame->position().y, 8.0f) << "the ramp throws the bike up";

  // The test turns the whole bike back (nose up) about the frame while it flies, a few degrees a frame,
  // as a rider's lean would, until the flip is credited: through upside down and on past level.
  ng::LogCapture log;
  std::vector<ng::Rigidbody*> bodies = bike->allBodies();
  ASSERT_EQ(bodies.size(), 5u);
  float turned = 0;
  // Coins on the way add their own points; the flip's are what is left.
  CoinManager* pickUps = bike->object().getComponentInChildren<CoinManager>();
  ASSERT_TRUE(pickUps);
  auto flipPoints = [&] { return GamePlayUIManager::score - GamePlayUIManager::coinsCollected * pickUps->CoinScore; };
  while (flipPoints() == 0 && turned < 480.0f && frame->position().y > 3.0f) {
    const float stepDeg = 24.0f;
    const ng::Quat q = ng::Quat::euler(0, 0, stepDeg);
    const ng::Vec3 pivot = frame->position();
    for (ng::Rigidbody* rb : bodies) {
      ng::Transform& t = rb->transform();
      t.setPosition(pivot + q * (t.position() - pivot));
      t.setRotation(q * t.rotation());
      rb->setAngularVelocity(ng::Vec3::zero());
    }
    turned += stepDeg;
    step();
  }
  EXPECT_GE(turned, 300.0f) << "nothing is credited before the bike has been upside down and come round";
  EXPECT_EQ(flipPoints(), 200);
  EXPECT_EQ(log.count("FLIP"), 1);

  // The nitro token flies in and the meter fills by a third; the landing on "Ground" then marks the
  // flip's end.
  stepSeconds(1.5f);
  EXPECT_EQ(hud->flipCount, 1);
  EXPECT_NEAR(hud->meterFill(), 1.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(hud->boostImage->fillAmount, 1.0f / 3.0f, 1e-4f);
  EXPECT_EQ(bike->flipFlag, -2);
  EXPECT_EQ(hud->scoreText->text, "Score :" + std::to_string(GamePlayUIManager::score));
}

TEST_F(Level1Ride, TheArrowKeysRideOnlyOnceTheBikeIsInPlay) {
  // Before the race the keys are not read: the bike is not in play until the first press starts it.
  ng::Input::injectKey(ng::KeyCode::Up, true);
  step();
  EXPECT_FALSE(GamePlayUIManager::isGameStart);
  ng::Input::injectKey(ng::KeyCode::Up, false);
  step();

  holdAccelerate();
  ng::Input::injectPointer(kAccelX, kAccelY, false);
  step();
  ASSERT_TRUE(bike->isInPlayScene);
  EXPECT_FALSE(hud->accelerateButtonDown);

  ng::Input::injectKey(ng::KeyCode::Up, true);
  step(10);
  EXPECT_TRUE(hud->accelerateButtonDown);
  EXPECT_TRUE(bike->accelerate);
  ng::Input::injectKey(ng::KeyCode::Up, false);
  step();
  EXPECT_FALSE(hud->accelerateButtonDown);

  ng::Input::injectKey(ng::KeyCode::Right, true);
  step();
  EXPECT_TRUE(hud->shootButtonDown);
  ng::Input::injectKey(ng::KeyCode::Right, false);
  step();
  EXPECT_FALSE(hud->shootButtonDown);
}

TEST_F(Level1Ride, TheBikeWaitsParkedUntilTheRaceStartsAndTheHudShowsItsPieces) {
  stepSeconds(1.2f);
  EXPECT_TRUE(bike->body->isKinematic()) << "parked on the start line 1 s after its first frame";
  const ng::Vec3 parked = bike->body->position();
  stepSeconds(1.0f);
  EXPECT_EQ(bike->body->position().x, parked.x);
  EXPECT_FALSE(hud->pauseButton->activeSelf());
  EXPECT_FALSE(hud->NitroObj->activeSelf());
  EXPECT_EQ(hud->levelText->text, "Level 1");
  EXPECT_EQ(hud->coinText->text, "0/11");
  EXPECT_FALSE(hud->resumeText->enabled());
  EXPECT_FLOAT_EQ(ng::RenderSystem::current()->shadowDistance, 150.0f);

  holdAccelerate();
  EXPECT_FALSE(bike->body->isKinematic()) << "the race start frees the frame";
  // The main screen's stand-in: the start shows the pause button and the nitro meter.
  EXPECT_TRUE(hud->pauseButton->activeSelf());
  EXPECT_TRUE(hud->NitroObj->activeSelf());
  EXPECT_FALSE(hud->helpScreen->activeSelf());
}

TEST_F(Level1Ride, TheRaceCameraLeavesOutTheReplayLayerAndTheMusicPlays) {
  ng::Camera* cam = ng::Camera::main();
  ASSERT_TRUE(cam);
  EXPECT_FALSE(cam->drawsLayer(ng::Layers::nameToLayer("IgnoreInReplay")));
  EXPECT_TRUE(cam->drawsLayer(ng::Layers::nameToLayer("Motorcycle")));
  EXPECT_EQ(cam->fieldOfView, SmoothFollow::instance->_initFOV);
  ASSERT_TRUE(SoundManager::instance);
  ASSERT_TRUE(SoundManager::instance->bgMusicAudioSource);
  EXPECT_TRUE(SoundManager::instance->bgMusicAudioSource->clip());
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.25f);

  holdAccelerate();
  hud->PauseTheGame();
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.0f);
  hud->ResumeGame();
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.25f);
}

}  // namespace
