// The runner camera rig's aim point, the six follower variants, the axis follower, and the developer
// scene "RunnerFollowers" where they follow movers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "rider/AutomatedBikeMovementScript.h"
#include "rider/CamController.h"
#include "rider/MovementController.h"
#include "rider/RunnerCameras.h"
#include "support/engine_fixture.h"

namespace {

// Checks where the runner's aim point, camera followers and sideways axis follower end up after a
// known number of frames. Table-driven tests start a new engine for each case, build rider, target
// and follower, step once so that start-up values are taken, then step on and compare positions
// with values worked out by hand. The last test checks the same components as authored in a
// developer scene. This constant is the length of one step() in seconds; the expected values
// depend on it, so it must match the fixture's frame.
constexpr float kDt = 1.0f / 60.0f;

class RunnerFollowers : public ngtest::EngineTest {
 protected:
  // Releases the key even when an ASSERT leaves a test early, so that a held Right does not steer
  // the next test.
  void TearDown() override {
    ng::Input::injectKey(ng::KeyCode::Right, false);
    EngineTest::TearDown();
  }
  // A rider whose own steps never run: only its published grounded flag is read.
  MovementController* idleRider(bool grounded) {
    auto* m = engine().createObject("Rider")->addComponent<MovementController>();
    m->setEnabled(false);
    m->isGrounded = grounded;
    return m;
  }
};

// ---- sfTarget

TEST_F(RunnerFollowers, AimPointStartsAboveAndAheadOfItsParent) {
  idleRider(true);
  ng::SceneObject* rig = engine().createObject("Rig");
  ng::SceneObject* aim = engine().createObject("Aim");
  aim->transform().setParent(&rig->transform());
  // Deliberately odd values: the first frame must replace them with (0, 1, 7), not add to them.
  aim->transform().setLocalPosition({3, 3, 3});
  aim->addComponent<sfTarget>();
  step();
  const ng::Vec3 p = aim->transform().localPosition();
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 7.0f);
}

// The height runs between 1 and a low point of -2.5, a span of 3.5. On the ground one step
// recovers a tenth of it, 0.35. In the air a step sinks by 3.5 divided by the time aloft: after 9
// s that is about 0.39, giving 0.61, while in the first frame 3.5 / (1/60) = 210 is far too much
// and stops at -2.5.
TEST_F(RunnerFollowers, AimPointRisesOnTheGroundAndSinksEverSlowerInTheAir) {
  struct Case {
    const char* name;
    bool grounded;
    // Compared with the rig at y 10: at 20 the camera is above it and the aim point sinks, at 8.5
    // it is below and the aim point stays.
    float camY;  // the rig's parent stands at y 10
    float startY, startTimeOff;
    float expectY, expectTimeOff;
  };
  const std::vector<Case> cases = {
      {"on the ground: a tenth of the way back up", true, 20, -2.5f, 0, -2.5f + 0.35f, 0},
      {"first moment in the air: jumps to the low point", false, 20, 1, 0, -2.5f, kDt},
      {"after a long flight: sinks slowly", false, 20, 1, 9, 1.0f - 3.5f / (9.0f + kDt), 9.0f + kDt},
      {"camera already low: stays, the time still adds", false, 8.5f, 1, 9, 1, 9.0f + kDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine();
    idleRider(c.grounded);
    ng::SceneObject* camHolder = engine().createObject("CamHolder");
    camHolder->addComponent<CamController>();
    camHolder->transform().setPosition({0, c.camY, 0});
    ng::SceneObject* rig = engine().createObject("Rig");
    rig->transform().setPosition({0, 10, 0});
    ng::SceneObject* aimObj = engine().createObject("Aim");
    aimObj->transform().setParent(&rig->transform());
    auto* aim = aimObj->addComponent<sfTarget>();
    // The first frame finds the camera holder and resets the aim point, so the case's height and
    // air time can only be set after it. The second step is then the single one being measured.
    step();
    ASSERT_EQ(aim->cam.get(), camHolder);
    aimObj->transform().setLocalPosition({0, c.startY, 7});
    aim->timeOffTheGround = c.startTimeOff;
    step();
    EXPECT_NEAR(aimObj->transform().localPosition().y, c.expectY, 1e-4f);
    EXPECT_FLOAT_EQ(aimObj->transform().localPosition().z, 7.0f);
    EXPECT_NEAR(aim->timeOffTheGround, c.expectTimeOff, 1e-5f);
  }
}

// ---- The six follower variants

TEST_F(RunnerFollowers, EachVariantSettlesWhereItsLawPutsIt) {
  struct Case {
    const char* name;
    // Adds the variant to `follower` (which starts at (0, 0, -10), facing +z) for `target` at the origin.
    std::function<void(ng::SceneObject& follower, ng::SceneObject& target)> make;
    float seconds;
    ng::Vec3 expect;
  };
  // A follower 10 behind a target at yaw a sits at -10 * (sin a, cos a) in x and z. For 35 degrees
  // that is about (-5.74, -8.19), with the height of 5 added separately.
  const float s35 = std::sin(35.0f * 3.14159265f / 180.0f), c35 = std::cos(35.0f * 3.14159265f / 180.0f);
  const std::vector<Case> cases = {
      {"SmoothFollow1: fixed yaw 35, 10 behind, 5 up",
       [](ng::SceneObject& f, ng::SceneObject& t) { f.addComponent<SmoothFollow1>()->target = &t.transform(); }, 6,
       {-10 * s35, 5, -10 * c35}},
      {"SmoothFollow2 without a race bike: yaw 35",
       [](ng::SceneObject& f, ng::SceneObject& t) { f.addComponent<SmoothFollow2>()->target = &t.transform(); }, 6,
       {-10 * s35, 5, -10 * c35}},
      {"SmoothFollowNew: the yaw it is given",
       [](ng::SceneObject& f, ng::SceneObject& t) {
         auto* v = f.addComponent<SmoothFollowNew>();
         v->target = &t.transform();
         // At yaw 90 the target faces +x, so 10 behind it is x -10 and z 0.
         v->targetRotationAngle = 90;
       },
       6, {-10, 5, 0}},
      {"TempFollowScript without scene dampings: keeps its own yaw and height",
       [](ng::SceneObject& f, ng::SceneObject& t) {
         // The target is turned round while the follower still faces +z. Ending at z -10 shows
         // that without dampings the target's yaw has no effect; following it would lead to z +10.
         t.transform().setRotation(ng::Quat::euler(0, 180, 0));
         f.addComponent<TempFollowScript>()->target = &t.transform();
       },
       2, {0, 0, -10}},
      {"TempFollowScript with scene dampings: behind the target's own yaw",
       [](ng::SceneObject& f, ng::SceneObject& t) {
         t.transform().setRotation(ng::Quat::euler(0, 180, 0));
         auto* v = f.addComponent<TempFollowScript>();
         v->target = &t.transform();
         // With both dampings set the follower turns to the target's yaw of 180 and climbs to 5.
         // Behind the target is then z +10, on the other side from where it started.
         v->rotationDamping = 3;
         v->heightDamping = 2;
       },
       6, {0, 5, 10}},
      {"CameraController: keeps its first offset while the player moves",
       [](ng::SceneObject& f, ng::SceneObject& t) { f.addComponent<CameraController>()->player = &t.transform(); }, 0,
       {7, 2, 12}},
      {"ChaseCamera: 20 a second along x", [](ng::SceneObject& f, ng::SceneObject&) { f.addComponent<ChaseCamera>(); },
       1, {20, 0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine();
    engine().createObject("Main Camera")->addComponent<ng::Camera>()->object().setTag("MainCamera");
    ng::SceneObject* target = engine().createObject("Mover");
    ng::SceneObject* follower = engine().createObject("Follower");
    follower->transform().setPosition({0, 0, -10});
    c.make(*follower, *target);
    step();
    // Zero seconds marks the CameraController case. The first offset is (0, 0, -10), so moving the
    // player to (7, 2, 22) must bring the camera to (7, 2, 12) in one step.
    if (c.seconds == 0) {
      // The offset was taken on the first frame; the player then moves.
      target->transform().setPosition({7, 2, 22});
      step();
    } else {
      // The step above already used one frame, so it is taken off here. ChaseCamera depends on
      // this: one frame too many at 20 a second adds 0.33, well over the 0.05 tolerance. The
      // damped followers get six seconds to settle within it.
      stepSeconds(c.seconds - kDt);
    }
    const ng::Vec3 p = follower->transform().position();
    EXPECT_NEAR(p.x, c.expect.x, 0.05f);
    EXPECT_NEAR(p.y, c.expect.y, 0.05f);
    EXPECT_NEAR(p.z, c.expect.z, 0.05f);
  }
}

// The view is set to 60 before the follower's first frame. With no race bike in the scene, two
// seconds of following must leave both actualFOV and the camera at that value.
TEST_F(RunnerFollowers, SmoothFollow2LeavesTheViewWideWithoutARaceBike) {
  auto* cam = engine().createObject("Main Camera")->addComponent<ng::Camera>();
  cam->object().setTag("MainCamera");
  cam->fieldOfView = 60;
  ng::SceneObject* target = engine().createObject("Mover");
  auto* v = engine().createObject("Follower")->addComponent<SmoothFollow2>();
  v->target = &target->transform();
  stepSeconds(2);
  EXPECT_EQ(SmoothFollow2::instance.get(), v);
  EXPECT_FLOAT_EQ(v->actualFOV, 60.0f);
  EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-4f);
}

// ---- InputFollowerScript

TEST_F(RunnerFollowers, TheAxisFollowerMovesSidewaysFasterInTheAir) {
  struct Case {
    const char* name;
    int rider;  // -1 none, 0 in the air, 1 on the ground
    bool right;
    float speed;
  };
  const std::vector<Case> cases = {
      {"no rider: the air speed", -1, true, 25},
      {"rider on the ground", 1, true, 15},
      {"rider in the air", 0, true, 25},
      {"no input: it stays", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine();
    // Case -1 creates no rider at all; the follower must cope with that and use the air speed.
    if (c.rider >= 0) idleRider(c.rider == 1);
    ng::SceneObject* floor = engine().createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    // The floor reaches 200 to each side, while the fastest case covers at most about 50 in its
    // two seconds, so the follower does not run off the edge and fall.
    floor->transform().setLocalScale({400, 1, 10});
    floor->addComponent<ng::BoxCollider>();
    ng::SceneObject* o = engine().createObject("AxisFollower");
    o->transform().setPosition({0, 1.1f, 0});
    o->addComponent<ng::CharacterController>();
    auto* f = o->addComponent<InputFollowerScript>();
    // A value no case expects, so that the check below passes only if the follower writes the
    // speed itself.
    f->pointerSpeed = 99;
    ng::Input::injectKey(ng::KeyCode::Right, c.right);
    // Long enough for the smoothed axis to reach 1.
    stepSeconds(1);
    // The speed depends on the rider's grounded flag and not on the key: the case without input
    // still expects 15, although the follower does not move.
    EXPECT_FLOAT_EQ(f->pointerSpeed, c.rider == 1 ? 15.0f : 25.0f);
    // Measured from here, after the axis has built up, so the distance covered in the next second
    // equals the speed.
    const float x0 = o->transform().position().x;
    stepSeconds(1);
    EXPECT_NEAR(o->transform().position().x - x0, c.speed, 0.3f);
    ng::Input::injectKey(ng::KeyCode::Right, false);
  }
}

// ---- The developer scene

TEST_F(RunnerFollowers, TheDeveloperSceneHasEveryVariantFollowingAMover) {
  ASSERT_TRUE(engine().loadSceneNow("RunnerFollowers"));
  stepSeconds(3);
  for (const char* variant : {"SmoothFollow1", "SmoothFollow2", "SmoothFollowNew", "TempFollowScript"}) {
    SCOPED_TRACE(variant);
    ng::Transform* f = nullptr;
    for (auto* c : ng::findObjectsOfType<FollowVariant>())
      if (c->object().name() == variant) f = &c->transform();
    ASSERT_TRUE(f && f->parent());
    // Each variant shares a parent with its own "Mover", so the search goes through the parent; a
    // search by name over the whole scene could return another variant's mover.
    ng::Transform* mover = f->parent()->find("Mover");
    ASSERT_TRUE(mover);
    const ng::Vec3 d = f->position() - mover->position();
    // Height is left out of the distance, so only the 10 units along the ground count, even while
    // the mover is under way.
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 10.0f, 0.01f) << "10 behind its mover";
  }
  auto controllers = ng::findObjectsOfType<CameraController>();
  ASSERT_EQ(controllers.size(), 1u);
  const ng::Vec3 off = controllers[0]->transform().position() - controllers[0]->player->position();
  EXPECT_NEAR(off.z, -10.0f, 1e-3f) << "the first offset kept";
  // The chase camera and the axis follower are only checked for being present once; their motion
  // is covered by the cases above.
  EXPECT_EQ(ng::findObjectsOfType<ChaseCamera>().size(), 1u);
  EXPECT_EQ(ng::findObjectsOfType<InputFollowerScript>().size(), 1u);
}

}  // namespace
