// The car sample: steering by speed, the handbrake and back lights, impact bands, skid marks that go after 5 s, the gearbox and chase view, and a car without a main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "rider/CarSample.h"
#include "support/engine_fixture.h"

namespace {

// Tests either call a bare component's formulas, with no scene, or load the sample and drive it
// through injected keys.
class CarSample : public ngtest::EngineTest {
 protected:
  // Tests end with these keys still down, so they are let go before the engine closes. C is not
  // listed because its test lets go after each press.
  void TearDown() override {
    for (ng::KeyCode k : {ng::KeyCode::Up, ng::KeyCode::Left, ng::KeyCode::Space}) ng::Input::injectKey(k, false);
    EngineTest::TearDown();
  }
  void loadSample() {
    ASSERT_TRUE(engine().loadSceneNow("CarSample", ng::LoadMode::Single));
    theCar = ng::SceneObject::find("Car")->getComponent<car>();
    ASSERT_NE(theCar, nullptr);
    // Settle on the suspension.
    stepSeconds(1.0f);
  }
  // Needs a loaded sample and the name of a direct part of the car; neither lookup is checked for
  // null.
  ng::WheelCollider* wheel(const char* name) {
    return ng::SceneObject::find("Car")->transform().find(name)->object().getComponent<ng::WheelCollider>();
  }
  // Reads the first back light only. The tests below expect 1 while the handbrake holds and 0.5
  // while it is off.
  float tintAlpha() {
    return theCar->backLights.front()->material().getColor("_TintColor").a;
  }
  car* theCar = nullptr;
};

TEST_F(CarSample, SteeringNarrowsFrom32DegreesAtRestTo1At45MetresPerSecond) {
  car c;
  struct Case {
    float ms, horizontal, angle;
  } cases[] = {{0, 1, 32}, {22.5f, 1, 16.5f}, {45, 1, 1}, {90, 1, 1}, {0, -0.5f, -16}, {9, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ms);
    EXPECT_NEAR(c.steerFor(k.ms, k.horizontal), k.angle, 1e-4f);
  }
}

TEST_F(CarSample, SteeringTurnsTheFrontWheelsOnlyAndTheSteeringWheelTenTimesAsFar) {
  loadSample();
  // Left is held without throttle, so the car stays near rest, where the steering range is widest.
  ng::Input::injectKey(ng::KeyCode::Left, true);
  stepSeconds(2.0f);
  EXPECT_LT(theCar->steerAngle, -20.0f) << "full lock at a standstill";
  EXPECT_FLOAT_EQ(wheel("WheelFL")->steerAngle, theCar->steerAngle);
  EXPECT_FLOAT_EQ(wheel("WheelFR")->steerAngle, theCar->steerAngle);
  EXPECT_EQ(wheel("WheelRL")->steerAngle, 0);
  // Nearly at rest the wobble adds next to nothing: the model heads for ten times the wheels' angle.
  EXPECT_NEAR(theCar->wheelAngleTarget, theCar->steerAngle * 10.0f, 0.4f * theCar->speed + 1e-3f);
  // The target is below about -200 here. Half of that is enough, as the model may still be turning
  // towards it.
  EXPECT_LT(theCar->wheelAngle, -100.0f);
}

TEST_F(CarSample, TheHandbrakeHoldsOnSpaceOrStandingStillAndLightsTheBackLights) {
  // Space holds at any speed. Without it the brake needs zero throttle and a near standstill, with
  // the limit between 0.6 and 1.2 km/h. Throttle either way releases it at 0 km/h, or the car
  // could not pull away.
  struct Case {
    bool jump;
    float vertical, kmh;
    bool holds;
  } cases[] = {{true, 1, 80, true}, {false, 0, 0.6f, true}, {false, 0, 1.2f, false}, {false, 0.5f, 0, false},
               {false, -1, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.jump << " " << k.vertical << " " << k.kmh);
    EXPECT_EQ(car::handbrakeHolds(k.jump, k.vertical, k.kmh), k.holds);
  }

  loadSample();
  // Standing with no throttle: the rear wheels brake.
  EXPECT_EQ(wheel("WheelRL")->brakeTorque, 1000);
  EXPECT_EQ(wheel("WheelRR")->brakeTorque, 1000);
  EXPECT_EQ(wheel("WheelFL")->brakeTorque, 0);
  EXPECT_FLOAT_EQ(tintAlpha(), 1.0f);

  ng::Input::injectKey(ng::KeyCode::Up, true);
  stepSeconds(2.0f);
  EXPECT_GT(theCar->speed, 10.0f);
  for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) EXPECT_EQ(wheel(w)->brakeTorque, 0) << w;
  EXPECT_GT(wheel("WheelRL")->motorTorque, 0);
  EXPECT_EQ(wheel("WheelFL")->motorTorque, 0) << "rear-wheel drive";
  EXPECT_FLOAT_EQ(tintAlpha(), 0.5f);

  // Up is still held, so this is the first row above in the scene: the handbrake wins over the
  // throttle, and the speed must fall although the driver is still accelerating.
  ng::Input::injectKey(ng::KeyCode::Space, true);
  step(2);
  EXPECT_EQ(wheel("WheelRL")->brakeTorque, 1000);
  EXPECT_EQ(wheel("WheelFL")->brakeTorque, 0);
  EXPECT_FLOAT_EQ(tintAlpha(), 1.0f);
  const float before = theCar->speed;
  stepSeconds(1.0f);
  EXPECT_LT(theCar->speed, before);
}

TEST_F(CarSample, ImpactsBetween20And100PlayMiddleAndAbove100Great) {
  collisionSound cs;
  using B = collisionSound::Band;
  // Both limits are left out of the bands: exactly 20 and exactly 100 give no sound. The middle
  // volumes fit 0.4 + (speed - 20) / 80, so 60 gives 0.9 and 95 gives 1.3375. The result is not
  // capped here; the source does that below.
  struct Case {
    float speed;
    B band;
    float volume;
  } cases[] = {{20, B::none, 0}, {100, B::none, 0}, {60, B::middle, 0.9f}, {150, B::great, 1}, {10, B::none, 0},
               {95, B::middle, 1.3375f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.speed);
    const auto hit = cs.impactFor(k.speed);
    EXPECT_EQ(hit.band, k.band);
    EXPECT_NEAR(hit.volume, k.volume, 1e-5f);
  }

  loadSample();
  collisionSound* sound = ng::SceneObject::find("Car")->getComponent<collisionSound>();
  ng::AudioSource* src = sound->source();
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->outputGroup(), "collisions");
  EXPECT_FLOAT_EQ(src->spatialBlend(), 0.8f);
  // A middle knock that asks for more than full volume plays at 1.
  sound->sumImpactVelocity = {0, 0, 95};
  // Puts the last hit well in the past, so that a wait between sounds can't hold this one back.
  sound->lastTime = -10;
  step();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->volume(), 1.0f);
  EXPECT_EQ(sound->sumImpactVelocity.length(), 0) << "the sum is taken and cleared";
}

TEST_F(CarSample, ASkidMarkIsGoneFiveSecondsAfterItWasLaid) {
  loadSample();
  // Pulling away: the rear wheels turn slower than 150 rpm under throttle, so they mark the road.
  ng::Input::injectKey(ng::KeyCode::Up, true);
  // The handle turns false once its object is destroyed, which lets the test follow this one mark
  // even if others with the same name are laid later.
  ng::Handle<ng::SceneObject> mark;
  // Stops at the first step that shows a mark, so its age is known to within a step. The 120 steps
  // only keep a failure from looping forever.
  for (int i = 0; i < 120 && !mark; ++i) {
    step();
    mark = ng::SceneObject::find("Mark");
  }
  ASSERT_TRUE(mark);
  ng::Input::injectKey(ng::KeyCode::Up, false);
  auto* r = mark->getComponent<ng::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh->vertexCount(), 4);
  // Two triangles that share the edge from corner 0 to corner 2 make up the quad.
  EXPECT_EQ(r->mesh->triangles(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(r->mesh->uvs()[0], ng::Vec2(1, 0));
  EXPECT_EQ(r->sharedMaterial(), ng::SceneObject::find("WheelRL")->getComponent<skidMarks>()->skidMaterial);
  // The checks fall at 4.8 s and 5.1 s, either side of the 5 s life, with room for the frame in
  // which the mark was found.
  stepSeconds(4.8f);
  EXPECT_TRUE(mark);
  stepSeconds(0.3f);
  EXPECT_FALSE(mark);
}

TEST_F(CarSample, TheGearFollowsTheStepsAndThePitchStaysUnder2Point4) {
  GearBox g;
  g.totalSteps = {20, 45, 75};
  // A speed equal to a step belongs to the next gear, so 20 is gear 2 with share 0. The share is
  // the way through the gear's own range: 32.5 gives (32.5 - 20) / (45 - 20) = 0.5. Past the last
  // step, gear 3 stays at share 1.
  struct Case {
    float kmh;
    int gear;
    float share;
  } cases[] = {{0, 1, 0}, {10, 1, 0.5f}, {20, 2, 0}, {32.5f, 2, 0.5f}, {74, 3, 29.0f / 30}, {200, 3, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kmh);
    int gear = 0;
    float share = 0;
    g.gearFor(k.kmh, gear, share);
    EXPECT_EQ(gear, k.gear);
    EXPECT_NEAR(share, k.share, 1e-5f);
  }
  carCamera cam;
  // The view widens from 40 to at most 65 degrees, and 75 lies halfway between them.
  EXPECT_FLOAT_EQ(cam.fieldOfViewAt(0), 40);
  EXPECT_FLOAT_EQ(cam.fieldOfViewAt(75), 52.5f);
  EXPECT_FLOAT_EQ(cam.fieldOfViewAt(400), 65);

  loadSample();
  GearBox* box = ng::SceneObject::find("Dash")->getComponent<GearBox>();
  ng::Input::injectKey(ng::KeyCode::Up, true);
  // The highest values of the whole run are kept, because a reading at the end would miss a pitch
  // that went over the limit just before a gear change.
  float highest = 0;
  int gears = 1;
  for (int i = 0; i < 5 * 60; ++i) {
    step();
    highest = std::max(highest, box->currentPitch);
    gears = std::max(gears, box->currentGear);
  }
  EXPECT_GE(gears, 2) << "it changed up";
  // Shows that the pitch really rose; the upper limit alone would also pass with a pitch that
  // never moved.
  EXPECT_GT(highest, 1.5f);
  EXPECT_LE(highest, 2.4f);
  EXPECT_GT(ng::SceneObject::find("Chase")->getComponent<ng::Camera>()->fieldOfView, 40.0f) << "widened with speed";
}

TEST_F(CarSample, CamerasCycleOnCAndTheHandsShowOnlyInTheCockpit) {
  loadSample();
  ng::SceneObject* arms = theCar->hands.get();
  EXPECT_FALSE(arms->activeSelf());
  EXPECT_FALSE(theCar->cams[1]->activeSelf());
  // The car starts on camera 0, so ending the list with 0 checks the wrap after the last camera.
  for (int expected : {1, 2, 0}) {
    ng::Input::injectKey(ng::KeyCode::C, true);
    step();
    // C is let go for a step, so that the next round counts as a new press.
    ng::Input::injectKey(ng::KeyCode::C, false);
    step();
    EXPECT_EQ(theCar->currentCamera, expected);
    EXPECT_EQ(arms->activeSelf(), expected == 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(theCar->cams[i]->activeSelf(), i == expected);
    if (expected == 1)
      EXPECT_LT(ng::distance(ng::Camera::main()->transform().position(), theCar->cams[1]->transform().position()), 1e-3f);
  }
}

TEST_F(CarSample, ACarWithoutAMainCameraOrPartsWithoutTheirCarSaySoOnce) {
  // Capturing starts before the scene is built, so messages written during loading are counted
  // too.
  ng::LogCapture log;
  build(R"({"objects": [{"name": "Lone", "components": [{"type": "Rigidbody"}, {"type": "car"}]},
                        {"name": "Loose", "components": [{"type": "skidMarks"}, {"type": "GearBox"}]}]})");
  // Five steps, so a message repeated in every frame would be counted more than once.
  step(5);
  EXPECT_EQ(log.count("please add a camera to the scene with tag 'MainCamera' "), 1);
  EXPECT_EQ(log.count("skidMarks on 'Loose': no wheel or car1 set, it does nothing"), 1);
  EXPECT_EQ(log.count("GearBox on 'Loose': no car1 or totalSteps set, it does nothing"), 1);
}

}  // namespace
