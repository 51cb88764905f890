// The rider prototypes: the thrust bike's bands and its air pull, the height launcher's gravity, camera
// and death (and that its gravity ends with its scene), the axis-pushed body, the stick man, the ragdoll
// pins and the vertical drag pad.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "rider/RiderPrototypes.h"
#include "support/engine_fixture.h"

namespace {

// Loads the prototype scene and finds its objects by name. Several prototypes live in that one
// scene and share the input state and the global gravity, so a key press or a gravity change made
// for one can reach the others.
class RiderPrototypes : public ngtest::EngineTest {
 protected:
  void TearDown() override {
    // Keys are released here rather than only in the test bodies, so that a test which returns
    // early on a failed assertion leaves none held. It happens before the base class tears the
    // engine down.
    for (ng::KeyCode k : {ng::KeyCode::Up, ng::KeyCode::Down, ng::KeyCode::Left, ng::KeyCode::Space,
                          ng::KeyCode::RightShift, ng::KeyCode::LeftControl})
      ng::Input::injectKey(k, false);
    EngineTest::TearDown();
  }
  // A failed ASSERT returns from this helper only, and the calling test carries on.
  void loadLab() { ASSERT_TRUE(engine().loadSceneNow("RiderPrototypes", ng::LoadMode::Single)); }
  template <typename T>
  T* on(const char* name) {
    ng::SceneObject* o = ng::SceneObject::find(name);
    return o ? o->getComponent<T>() : nullptr;
  }
};

TEST_F(RiderPrototypes, BikeThrustComesInBandsOfTheTopSpeed) {
  // Top 40: the quarter, third and half are whole-number divisions (10, 13, 20), the last bound 40 / 1.8.
  struct Case {
    float vz;
    // The bounds are strict: exactly 10 and exactly 20 fall in no band and give 0. So does 21,
    // because the half band ends at 20 and the last one starts only above 40 / 1.8 = 22.2. Between
    // them, 12 lies in 10 to 13 and gives 3, and 15 lies in 13 to 20 and gives 2.
    int k;
  } cases[] = {{0, 4}, {9.9f, 4}, {10, 0}, {12, 3}, {15, 2}, {20, 0}, {21, 0}, {22.3f, 1}, {39, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vz);
    EXPECT_EQ(BikeMovement::thrustFactor(c.vz, 40), c.k);
  }
}

TEST_F(RiderPrototypes, TheBikeThrustsOnTheGroundWhileJumpIsHeldAndIsPulledDownInTheAir) {
  loadLab();
  BikeMovement* bike = on<BikeMovement>("Bike");
  ASSERT_NE(bike, nullptr);
  // Half a second lets the bike settle on the floor, so that the contact has marked it grounded
  // before the thrust is tried.
  stepSeconds(0.5f);
  EXPECT_EQ(bike->brakeStartPoint, 100);
  EXPECT_TRUE(bike->isGrounded) << "standing on the \"ground\"-tagged floor";
  ng::Rigidbody* rb = bike->getComponent<ng::Rigidbody>();
  EXPECT_NEAR(rb->velocity().z, 0, 1e-3f);
  {
    ng::LogCapture log;
    ng::Input::injectKey(ng::KeyCode::Space, true);
    stepSeconds(0.5f);
    EXPECT_GT(rb->velocity().z, 5.0f);
    EXPECT_TRUE(log.contains("velocity : "));
    EXPECT_TRUE(log.contains("isGrounded : true"));
  }
  ng::Input::injectKey(ng::KeyCode::Space, false);
  // Lifted off the floor: the extra pull of 30 N on its 100 kg adds 0.3 m/s^2 to gravity.
  rb->transform().setPosition({-6, 30, 0});
  // Clearing the velocity drops the speed gained from the thrust, so the fall starts from rest,
  // high enough that the floor is not reached while it is measured.
  rb->setVelocity({});
  stepSeconds(0.1f);
  bike->isGrounded = false;
  const float v0 = rb->velocity().y;
  stepSeconds(0.5f);
  // Acceleration is the change of speed over the 0.5 s. Gravity is read from the physics system
  // and not written as a constant, because the launcher in the same scene changes it.
  EXPECT_NEAR((rb->velocity().y - v0) / 0.5f, ng::Physics::gravity().y - 0.3f, 0.3f);
}

TEST_F(RiderPrototypes, TheLauncherGrowsGravityWithHeightAndSizesItsCamera) {
  // The sizes fit 0.5 * y + 85 held between 100 and 420: height 30 gives exactly 100, 100 gives
  // 135 and 500 gives 335, while 1000 would give 585 and is capped at 420.
  struct Case {
    float y, size;
  } cases[] = {{0, 100}, {30, 100}, {100, 135}, {500, 335}, {1000, 420}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerMovement::cameraSizeAt(c.y), c.size) << c.y;

  loadLab();
  PlayerMovement* pm = on<PlayerMovement>("Launcher");
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->heightFlag, -1);
  // z starts at 7, off the plane, so that the pull back to 2 is visible after one frame.
  pm->transform().setPosition({-12, 40, 7});
  pm->getComponent<ng::Rigidbody>()->setVelocity({0, 0, 0});
  step();
  // The height is read back after the frame, since the body may have moved during it. At y = 40
  // gravity would be -0.65 * 40 - 9.8 = -35.8 and the camera's height 0.5 * 40 + 50 = 70; the
  // tolerances allow for movement within the frame.
  const float y = pm->transform().position().y;
  EXPECT_EQ(pm->transform().position().z, 2) << "held on its plane";
  EXPECT_NEAR(ng::Physics::gravity().y, -0.65f * y - 9.8f, 0.5f);
  ng::Camera* cam = pm->playerCamera.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->orthographicSize, PlayerMovement::cameraSizeAt(y));
  EXPECT_NEAR(cam->transform().position().y, 0.5f * y + 50, 0.5f);
}

TEST_F(RiderPrototypes, GravityTheLauncherWroteEndsWithItsScene) {
  loadLab();
  PlayerMovement* pm = on<PlayerMovement>("Launcher");
  pm->transform().setPosition({-12, 60, 2});
  step();
  // Height 60 gives about -48.8. Asserting it first proves that gravity had really changed, so the
  // later -9.81 shows a restore and not a value that was never touched.
  ASSERT_LT(ng::Physics::gravity().y, -40.0f);
  ASSERT_TRUE(engine().loadSceneNow("CoreTest", ng::LoadMode::Single));
  step();
  EXPECT_FLOAT_EQ(ng::Physics::gravity().y, -9.81f);
}

TEST_F(RiderPrototypes, AHardSteepLandingKillsTheLauncher) {
  loadLab();
  PlayerMovement* pm = on<PlayerMovement>("Launcher");
  ng::LogCapture log;
  // Death needs both a strong impulse and a steep surface. The soft hit has a sideways normal but
  // an impulse of only 200; the hard one has 400 but an upright normal, so neither kills.
  ng::Collision soft, hard;
  soft.impulse = {0, 200, 0};
  soft.contacts.push_back({{0, 0, 0}, {1, 0, 0}, 0});
  hard.impulse = {0, 400, 0};
  hard.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0});
  pm->onCollisionEnter(soft);
  pm->onCollisionEnter(hard);
  EXPECT_EQ(pm->gameOver, 0) << "soft, or flat";
  // This normal leans about 79 degrees from the vertical, which together with the impulse of 400
  // meets both conditions.
  hard.contacts[0].normal = ng::Vec3(1, 0.2f, 0).normalized();
  // The handler is called directly and no frame is stepped, so the gravity and the 20-unit camera
  // drop checked below come straight from the collision.
  const float camY = pm->playerCamera->transform().position().y;
  pm->onCollisionEnter(hard);
  EXPECT_EQ(pm->gameOver, 1);
  EXPECT_TRUE(log.contains("dying: 400"));
  EXPECT_FLOAT_EQ(ng::Physics::gravity().y, -150);
  EXPECT_FLOAT_EQ(pm->playerCamera->transform().position().y, camY - 20);
}

TEST_F(RiderPrototypes, TheBallIsPushedByTheAxesAndTheStickManWalksWithItsSpeed) {
  loadLab();
  step();
  ng::Rigidbody* ball = on<ng::Rigidbody>("Ball");
  // Up also drives the stick man, which is why he is already walking when he is checked below.
  ng::Input::injectKey(ng::KeyCode::Up, true);
  stepSeconds(0.5f);
  EXPECT_GT(ball->velocity().z, 1.0f);
  EXPECT_NEAR(ball->velocity().x, 0, 0.05f);

  StickManController* man = on<StickManController>("StickMan");
  ng::Rigidbody* body = man->Physic.get();
  ng::Animator* anim = man->Animation.get();
  EXPECT_NEAR(body->velocity().z, 10, 0.2f);
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 10);
  // Shift divides the walking speed by three, and it stays held while Up is swapped for Down, so
  // the backward speed reads -10 / 3.
  ng::Input::injectKey(ng::KeyCode::RightShift, true);
  step(2);
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 10.0f / 3);
  ng::Input::injectKey(ng::KeyCode::Up, false);
  ng::Input::injectKey(ng::KeyCode::Down, true);
  step(2);
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), -10.0f / 3);
  ng::Input::injectKey(ng::KeyCode::Down, false);
  ng::Input::injectKey(ng::KeyCode::RightShift, false);
  step(2);
  EXPECT_EQ(anim->getFloat("Speed"), 0);
  EXPECT_NEAR(body->velocity().z, 0, 0.2f) << "no key, it stops";
  const float yaw = man->transform().eulerAngles().y;
  ng::Input::injectKey(ng::KeyCode::Left, true);
  stepSeconds(0.25f);
  // A quarter turn in 0.25 s is 360 degrees per second. The difference is taken with deltaAngle
  // because the yaw may wrap past 0.
  EXPECT_NEAR(ng::mathf::deltaAngle(yaw, man->transform().eulerAngles().y), -90, 3);
}

TEST_F(RiderPrototypes, TheRagdollLimbsSitOnTheirTargets) {
  loadLab();
  RagdollTest* rag = on<RagdollTest>("Ragdoll");
  ASSERT_NE(rag, nullptr);
  rag->leftFootPos->setPosition({3, 4, 5});
  step();
  // Exact equality after a single frame shows that the limb is placed on its target, not eased
  // toward it.
  EXPECT_EQ(rag->leftFoot->position(), ng::Vec3(3, 4, 5));
  EXPECT_EQ(rag->hips->position(), rag->hipsPos->position());
}

TEST_F(RiderPrototypes, TheVerticalPadReadsADragForOneFrame) {
  loadLab();
  step();
  auto* ui = engine().system<ng::UiSystem>();
  TouchpadVertical* pad = on<TouchpadVertical>("VerticalPad");
  ASSERT_NE(pad, nullptr);
  // Pressing at the centre of the pad's screen rectangle makes sure that the pointer lands on it.
  const ng::Vec2 c = pad->object().getComponent<ng::RectTransform>()->screenRect().center();
  ui->injectPointer(c.x, c.y, true);
  step();
  EXPECT_TRUE(pad->IsPressed());
  // A fresh press has no earlier position to measure from, so it reads 0.
  EXPECT_EQ(pad->VerticalValue(), 0);
  ui->injectPointer(c.x, c.y + 20, true);
  step();
  EXPECT_FLOAT_EQ(pad->VerticalValue(), 20);
  step();
  // The value is the movement since the last frame, not the offset from the press point: the
  // finger is still 20 above where it went down.
  EXPECT_EQ(pad->VerticalValue(), 0) << "a still finger reads 0";
  EXPECT_TRUE(pad->IsPressed());
  ui->injectPointer(c.x, c.y + 40, true);
  // Moving and lifting within one frame discards the 20 units moved: the release wins and the
  // value is 0.
  ui->injectPointer(c.x, c.y + 40, false);
  step();
  EXPECT_FALSE(pad->IsPressed());
  EXPECT_EQ(pad->VerticalValue(), 0);
}

}  // namespace
