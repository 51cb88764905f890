/*
 * Drives a race's main camera on the test engine: the follower that trails a target, the shaker,
 * the turn after the finish, the podium slide and a sign that copies another camera's facing. The
 * fixture builds the target, camera and win effect; the tests then set the race status, the bike's
 * controls or the time scale, step the engine and read back position, rotation, field of view and
 * scale. The race status and the finished flag are static, so they are shared between objects and
 * must be set before the frames that should see them. The field-of-view table needs no scene and
 * calls the calculation directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "rider/CameraEffects.h"
#include "rider/CameraShake.h"
#include "rider/SmoothFollow.h"
#include "support/race_fixture.h"

using ngtest::RaceTest;

class RaceCamera : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    target = engine().createObject("Target");
    target->transform().setPosition({10, 2, 0});
    cam = engine().createObject("Main Camera");
    cam->transform().setEulerAngles({0, 35, 0});
    // The effect has to hang under the camera before the follower is added, because the follower
    // looks it up and hides it while waking inside addComponent. The target is assigned after
    // that, so waking cannot depend on it.
    winFx = engine().createObject("WinEffect");
    winFx->transform().setParent(&cam->transform());
    follow = cam->addComponent<SmoothFollow>();
    shake = cam->addComponent<CameraShake>();
    follow->target = &target->transform();
  }
  // The spot ten units behind the target along yaw 35. The rotation is about the vertical only, so
  // the returned y is the target's own; callers compare x and z and check the height separately.
  ng::Vec3 behindTarget() const {
    const ng::Vec3 back = ng::Quat::euler(0, 35, 0) * ng::Vec3::forward() * 10.0f;
    return target->transform().position() - back;
  }

  ng::SceneObject* target = nullptr;
  ng::SceneObject* cam = nullptr;
  ng::SceneObject* winFx = nullptr;
  SmoothFollow* follow = nullptr;
  CameraShake* shake = nullptr;
};

// No frame is stepped here, so these values come from waking alone.
TEST_F(RaceCamera, WakeTakesTheWinEffectAndTheNormalView) {
  EXPECT_EQ(SmoothFollow::instance.get(), follow);
  EXPECT_EQ(follow->winEffect.get(), winFx);
  EXPECT_FALSE(winFx->activeSelf());
  EXPECT_FLOAT_EQ(follow->fieldOfView(), 50.0f);
  EXPECT_FLOAT_EQ(follow->wantedRotationAngle, 35.0f);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
}

TEST_F(RaceCamera, RacingKeepsTheCameraBehindAndAboveAtYaw35) {
  stepSeconds(5.0f);
  const ng::Vec3 p = cam->transform().position();
  const ng::Vec3 want = behindTarget();
  EXPECT_NEAR(p.x, want.x, 1e-3f);
  EXPECT_NEAR(p.z, want.z, 1e-3f);
  // The height settles 5 above the target, 2 + 5 = 7.
  EXPECT_NEAR(p.y, 7.0f, 1e-2f);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 35.0f, 0.5f);
  // It follows a moving target.
  target->transform().setPosition({30, 2, 0});
  // The target has jumped 20 units, yet 0.1 s is enough for x to match within 0.001, so the
  // horizontal position catches up almost at once.
  stepSeconds(0.1f);
  EXPECT_NEAR(cam->transform().position().x, behindTarget().x, 1e-3f);
}

struct FinishedCase {
  const char* name;
  int status;
  float expectScale;
};
class RaceCameraFinished : public RaceCamera, public ::testing::WithParamInterface<FinishedCase> {};

TEST_P(RaceCameraFinished, StopsKeepsLookingNarrowsAndSlowsOnlyWhilePending) {
  stepSeconds(1.0f);
  // 0.8 is neither the normal 1 nor the 0.6 of a pending finish, so a scale left alone can be told
  // from one that was reset.
  ng::Time::setTimeScale(0.8f);
  GamePlayUIManager::WIN_STATUS = GetParam().status;
  const ng::Vec3 stopped = cam->transform().position();
  // Moving the target 30 units on would drag a camera that still followed, and it forces the held
  // camera to turn to keep looking.
  target->transform().setPosition({40, 2, 0});
  stepSeconds(3.0f);
  EXPECT_NEAR(ng::distance(cam->transform().position(), stopped), 0.0f, 1e-4f);
  const ng::Vec3 look = (target->transform().position() - stopped).normalized();
  EXPECT_NEAR(ng::dot(cam->transform().forward(), look), 1.0f, 1e-4f);
  EXPECT_NEAR(follow->fieldOfView(), 45.0f, 0.05f);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), GetParam().expectScale);
}

INSTANTIATE_TEST_SUITE_P(ByStatus, RaceCameraFinished,
                         ::testing::Values(FinishedCase{"EndedSlowsTo06", Ended, 0.6f},
                                           FinishedCase{"WonLeavesTheScale", Won, 0.8f},
                                           FinishedCase{"LostLeavesTheScale", Lost, 0.8f}),
                         [](const ::testing::TestParamInfo<FinishedCase>& i) { return std::string(i.param.name); });

TEST(RaceCameraFov, OneFrameTowardTheViewOfTheRegime) {
  SmoothFollow f;
  const float dt = 0.02f;
  // The expected change is the distance to the goal times the frame time times a rate.
  // AccelerateWidens gives 50 + 10 * 0.02 * 3 = 50.6; FinishedNarrowsTo45 gives 60 - 15 * 0.02 *
  // 10 = 57 although the throttle is held, so a finished race outranks the pedals.
  struct Case {
    const char* name;
    float fov;
    int status;
    bool accel;
    int flipFlag;
    float expect;
  } cases[] = {
      {"AccelerateWidens", 50, Racing, true, 0, 50 + 10 * dt * 3},
      {"ReleaseNarrowsBack", 60, Racing, false, 0, 60 - 10 * dt * 5},
      {"BoostHolds", 55, Racing, false, 2, 55},
      {"BoostHoldsWhileAccelerating", 55, Racing, true, 2, 55},
      {"FinishedNarrowsTo45", 60, Ended, true, 0, 60 - 15 * dt * 10},
      {"WonNarrowsTo45EvenInBoost", 60, Won, false, 2, 60 - 15 * dt * 10},
      {"LongFrameClampsAtTheEnd", 50, Racing, true, 0, 60},
  };
  for (const auto& c : cases) {
    // With a one-second frame the same sum would be 50 + 10 * 1 * 3 = 80, past the goal, so the
    // result has to stop at 60.
    const float step = std::string(c.name) == "LongFrameClampsAtTheEnd" ? 1.0f : dt;
    EXPECT_NEAR(f.nextFieldOfView(c.fov, c.status, c.accel, c.flipFlag, step), c.expect, 1e-4f) << c.name;
  }
}

TEST_F(RaceCamera, ABoostFreezesTheViewWhileAccelerating) {
  bike->accelerate = true;
  stepSeconds(0.5f);
  const float wide = follow->fieldOfView();
  EXPECT_GT(wide, 52.0f);
  bike->flipFlag = 2;
  // A boost time far above the half second stepped keeps the boost alive through the check.
  // Releasing the throttle would otherwise narrow the view, so an unchanged value shows that it is
  // held.
  bike->boostTime = 100.0f;
  bike->accelerate = false;
  stepSeconds(0.5f);
  EXPECT_FLOAT_EQ(follow->fieldOfView(), wide);
}

// ---------------------------------------------------------------- Shake

TEST_F(RaceCamera, AnArgumentShakeLeavesTheNextPlainShakeAtFirstFrameValues) {
  // A frame has to run before the first shake, since the plain shake goes back to the amount held
  // at that point.
  step();
  shake->CameraShakeEffect(0.5f, 0.4f);
  EXPECT_FLOAT_EQ(shake->amount, 0.8f);
  EXPECT_FLOAT_EQ(shake->duration, 0.4f);
  // Overwriting the amount with 3 shows that the plain call writes 0.8 back instead of merely
  // leaving it.
  shake->amount = 3.0f;
  shake->CameraShakeEffect();
  EXPECT_FLOAT_EQ(shake->amount, 0.8f);
}

TEST_F(RaceCamera, ShakeReturnsToWhereItStarted) {
  GamePlayUIManager::WIN_STATUS = Ended;  // the follower stops moving the camera
  const ng::Vec3 p0 = cam->transform().localPosition();
  shake->ShakeCaller(1.0f, 0.3f);
  EXPECT_TRUE(shake->isRunning);
  // The remaining time shrinks by one frame's time per 0.1 s wait, so the shake outlasts its duration:
  // at 60 frames per second and time scale 0.6 it takes 30 waits.
  stepSeconds(2.5f);
  // Thirty waits of 0.1 s come to about 3 s, so the shake still runs at 2.5 s and is over by 3.5
  // s.
  EXPECT_TRUE(shake->isRunning);
  stepSeconds(1.0f);
  EXPECT_FALSE(shake->isRunning);
  EXPECT_NEAR(ng::distance(cam->transform().localPosition(), p0), 0.0f, 1e-5f);
  // A duration at or below 0.01 only records and restores the position.
  shake->ShakeCaller(1.0f, 0.01f);
  EXPECT_FALSE(shake->isRunning);
}

TEST_F(RaceCamera, MissingShakerLogsAndSkips) {
  // Removed at once rather than at the end of a frame, because no frame runs before the call that
  // must find no shaker.
  ng::destroyImmediate(shake);
  CameraShake lonely;
  ng::LogCapture log;
  lonely.CameraShakeEffect(0.5f, 0.4f);
  EXPECT_TRUE(log.contains("Please Attach 'CameraShake' script to the Main Camera."));
}

TEST_F(RaceCamera, TheFinishedRaceTurnsTheHeldCameraToItsYawKeepingPitchAndRollAndWidensTheView) {
  auto* view = cam->addComponent<ng::Camera>();
  view->fieldOfView = 45.0f;
  // The finish line has switched the follower off.
  follow->setEnabled(false);
  cam->transform().setEulerAngles({20, 35, 0});
  auto* tilt = cam->addComponent<CameraLerp>();
  tilt->yTargetRotation = 90.0f;
  CameraLerp::finished = true;
  // The first frame clears the flag although it was raised beforehand, so it has to be raised
  // again afterwards for the turn to begin.
  step();
  EXPECT_FALSE(CameraLerp::finished) << "every race starts unfinished";
  stepSeconds(1.0f);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 35.0f, 1e-3f);
  CameraLerp::finished = true;
  stepSeconds(8.0f);
  const ng::Vec3 e = cam->transform().eulerAngles();
  EXPECT_NEAR(e.y, 90.0f, 0.5f);
  EXPECT_NEAR(e.x, 20.0f, 0.5f);
  EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), 0.0f, 0.5f);
  EXPECT_NEAR(view->fieldOfView, 65.0f, 0.01f);
  EXPECT_TRUE(tilt->flag);
  // The flag is static and would outlive this test's scene.
  CameraLerp::finished = false;
}

TEST_F(RaceCamera, ThePodiumSlideGoesFiveAlongXAndToDepthZero) {
  // A running follower would write the camera's position too and fight the slide.
  follow->setEnabled(false);
  cam->transform().setPosition({10, 5, -12});
  cam->addComponent<CameraEffect>()->dur = 1.0f;
  // The slide lasts 1 s, so 1.2 s leaves a margin for it to end: x goes 10 + 5 = 15, z goes from
  // -12 to 0 and y is untouched.
  stepSeconds(1.2f);
  const ng::Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, 15.0f, 1e-3f);
  EXPECT_NEAR(p.y, 5.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

TEST_F(RaceCamera, LookAtCamFacesTheWayThePlayerCameraFaces) {
  ng::SceneObject* playerCam = engine().createObject("PlayerCamera");
  playerCam->transform().setEulerAngles({10, 90, 0});
  ng::SceneObject* sign = engine().createObject("Sign");
  sign->transform().setPosition({3, 1, 2});
  sign->addComponent<LookAtCam>();
  step();
  step();
  // Comparing the rotated forward and up vectors fixes the whole rotation, roll included, and
  // avoids comparing quaternions, where q and -q mean the same turn.
  const ng::Quat want = playerCam->transform().rotation(), got = sign->transform().rotation();
  EXPECT_NEAR(ng::distance(got * ng::Vec3::forward(), want * ng::Vec3::forward()), 0.0f, 1e-4f);
  EXPECT_NEAR(ng::distance(got * ng::Vec3::up(), want * ng::Vec3::up()), 0.0f, 1e-4f);
}
