// The race bike template on a flat piece of ground: the physics side of BikeController.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/GameManagerN.h"
#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "rider/VehicleEffect.h"
#include "support/race_fixture.h"

namespace {

// Reads the bodies' velocities in its own physics step, which runs after the bike's (it wakes later), so
// it sees what the velocity rule wrote before the world stepped.
class VelocityProbe : public ng::Component {
 public:
  std::vector<ng::Handle<ng::Rigidbody>> bodies;
  std::vector<ng::Vec3> seen;
  // Keeps the latest step only. A body that is gone reads as zero, so `seen` stays in line with
  // `bodies`.
  void onPhysicsStep() override {
    seen.clear();
    for (auto& b : bodies) seen.push_back(b ? b->velocity() : ng::Vec3());
  }
};
NG_COMPONENT(VelocityProbe) {}

class BikePhysics : public ngtest::EngineTest {
 protected:
  // Puts the race bike on level ground with the race not yet started. Flags such as isGameStart
  // and crash are static and outlive a test, so they are reset here and again in TearDown.
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
    props = engine().createObject("VehicleProperties")->addComponent<VehicleProperties>();
    ng::SceneObject* ground = engine().createObject("Ground");
    ground->setTag("Ground");
    // Centred at y -1 and 2 high, the box has its top at y 0 and reaches from x -50 to 150, room
    // enough for the rides below. The bike starts 0.05 above it.
    ground->transform().setPosition({50, -1, 0});
    ground->transform().setLocalScale({200, 2, 8});
    ground->addComponent<ng::BoxCollider>();
    auto tpl = ng::Assets::load<ng::Template>("templates/RaceBike.json");
    ASSERT_TRUE(tpl);
    bike = ng::instantiate(tpl, ng::Vec3{0, 0.05f, 0}, ng::Quat::identity())->getComponent<BikeController>();
    ASSERT_TRUE(bike && bike->body && bike->rearWheelRb && bike->frontWheelRb);
    // One frame lets the bike's start-up code run, whose results the tests read, such as the
    // wheel's spin limit.
    step();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
  }
  VelocityProbe* addProbe() {
    auto* p = engine().createObject("Probe")->addComponent<VelocityProbe>();
    // Rear wheel, front wheel, frame: the racing test lists its earlier velocities in the same
    // order and compares by index.
    p->bodies = {bike->rearWheelRb, bike->frontWheelRb, bike->body};
    return p;
  }

  VehicleProperties* props = nullptr;
  BikeController* bike = nullptr;
};

TEST_F(BikePhysics, TheTemplateHasFiveBodiesOnTheMotorcycleLayerHeldToThePlane) {
  const int moto = ng::Layers::nameToLayer("Motorcycle");
  std::vector<ng::Rigidbody*> bodies = bike->allBodies();
  ASSERT_EQ(bodies.size(), 5u);
  for (ng::Rigidbody* rb : bodies) {
    EXPECT_EQ(rb->object().layer(), moto) << rb->object().name();
    EXPECT_TRUE(rb->getComponent<ng::Collider>()) << rb->object().name();
  }
  EXPECT_EQ(&bike->bodyTransform(), &bike->body->transform());
  // Frame and wheels: no depth, no turning but about z.
  for (ng::Rigidbody* rb : {bike->body.get(), bike->rearWheelRb.get(), bike->frontWheelRb.get()})
    EXPECT_EQ(rb->constraints() & 56, 56) << rb->object().name();
  EXPECT_FLOAT_EQ(bike->rearWheelRb->maxAngularVelocity(), bike->speed) << "InitConfig";
}

TEST_F(BikePhysics, SetCollisionsKeepsThePartsApartUntilACrash) {
  const int moto = ng::Layers::nameToLayer("Motorcycle"), ragdoll = ng::Layers::nameToLayer("Ragdoll");
  ng::Collider* frame = bike->body->getComponent<ng::Collider>();
  // Two separate means are checked: single pairs of colliders for wheel against frame, and whole
  // layers for bike against bike and bike against rider. The crash is seen to lift the layer rule
  // between bike and rider.
  EXPECT_TRUE(ng::Physics::getIgnoreCollision(*bike->rearWheelCollider, *frame));
  EXPECT_TRUE(ng::Physics::getIgnoreCollision(*bike->frontWheelCollider, *frame));
  EXPECT_TRUE(ng::Physics::getIgnoreLayerCollision(moto, moto));
  EXPECT_TRUE(ng::Physics::getIgnoreLayerCollision(moto, ragdoll));
  BikeController::crash = true;
  step();
  EXPECT_FALSE(ng::Physics::getIgnoreLayerCollision(moto, ragdoll)) << "the crash lets the rider's pieces hit the bike";
  EXPECT_FALSE(bike->body->object().activeSelf());
}

TEST_F(BikePhysics, BeforeTheRaceThePhysicsStepLeavesTheBodiesAlone) {
  // A target speed is set but isGameStart is not, so it must have no effect. The 0.5 allowed below
  // leaves room for the bike settling on its wheels.
  bike->xVelocity = 30;
  VelocityProbe* probe = addProbe();
  stepSeconds(0.1f);
  // Shows that the probe did run; with an empty list the loop below would pass without checking
  // anything.
  ASSERT_EQ(probe->seen.size(), 3u);
  for (const ng::Vec3& v : probe->seen) EXPECT_LT(std::fabs(v.x), 0.5f);
  EXPECT_FALSE(bike->onGround) << "no rays either";
}

TEST_F(BikePhysics, RacingEachStepSetsTheTargetSpeedAndTheExtraPullDown) {
  GamePlayUIManager::isGameStart = true;
  bike->xVelocity = 20;
  props->_gravity = 2;
  // The ride is under way before anything is measured, and half a second at 20 m/s also covers the
  // distance checked at the end.
  stepSeconds(0.5f);
  VelocityProbe* probe = addProbe();
  // The velocities before the bike's step, read through the bodies as the world left them.
  const std::vector<ng::Vec3> before = {bike->rearWheelRb->velocity(), bike->frontWheelRb->velocity(),
                                        bike->body->velocity()};
  // A frame (1/60 s) is shorter than a physics step (0.02 s), so some frames hold no step. Waiting
  // for the count to change runs exactly one step after the velocities were read; a second would
  // take another 2 off y.
  const uint64_t steps = engine().clock().physicsStepCount;
  while (engine().clock().physicsStepCount == steps) step();
  ASSERT_EQ(probe->seen.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(probe->seen[i].x, 20.0f) << i;
    // The extra pull is a fixed 2 m/s a step here: a body at y speed 0 is seen at -2. The probe
    // reads this before the world adds its own gravity.
    EXPECT_NEAR(probe->seen[i].y, before[i].y - 2.0f, 1e-4f) << i;
    EXPECT_FLOAT_EQ(probe->seen[i].z, 0.0f) << i;
  }
  EXPECT_TRUE(bike->onGround);
  EXPECT_FALSE(bike->inAir);
  EXPECT_GT(bike->body->position().x, 5.0f);
}

TEST_F(BikePhysics, MakeVehicleKinematicFreezesAllFiveForHalfASecond) {
  bike->MakeVehicleKinematic();
  for (ng::Rigidbody* rb : bike->allBodies()) EXPECT_TRUE(rb->isKinematic()) << rb->object().name();
  // Looking at 0.45 s and again at 0.55 s brackets the half second from both sides.
  stepSeconds(0.45f);
  EXPECT_TRUE(bike->rearWheelRb->isKinematic());
  stepSeconds(0.1f);
  for (ng::Rigidbody* rb : bike->allBodies()) EXPECT_FALSE(rb->isKinematic()) << rb->object().name();
}

TEST_F(BikePhysics, JumpTrajectoryPushesEveryBodyAndClearsTheCastleJump) {
  GameManagerN* gm = engine().createObject("GameManagerN")->addComponent<GameManagerN>();
  gm->isCastleJumpFinished = true;
  // From rest, whatever speed shows up afterwards comes from the launch.
  for (ng::Rigidbody* rb : bike->allBodies()) rb->setVelocity(ng::Vec3::zero());
  bike->VehicleJumpTrajectory({0, 1, 0}, 500);
  // The flag is cleared by the call itself, while the push shows only after the next physics step.
  EXPECT_FALSE(gm->isCastleJumpFinished);
  const uint64_t steps = engine().clock().physicsStepCount;
  while (engine().clock().physicsStepCount == steps) step();
  // An acceleration of 500 for one 0.02 s step: about 10 m/s up, whatever each body weighs.
  for (ng::Rigidbody* rb : bike->allBodies()) EXPECT_GT(rb->velocity().y, 5.0f) << rb->object().name();
}

TEST_F(BikePhysics, ChangeAttributeRetunesTheFrame) {
  VehicleEffect* vc = engine().createObject("PickUp")->addComponent<VehicleEffect>();
  // Three different values, so that two swapped fields would show.
  vc->angularDrag = 3;
  vc->mass = 7;
  vc->speed = 44;
  bike->ChangeAttribute(vc);
  EXPECT_FLOAT_EQ(bike->body->angularDrag(), 3.0f);
  EXPECT_FLOAT_EQ(bike->body->mass(), 7.0f);
  EXPECT_FLOAT_EQ(bike->speed, 44.0f);
}

TEST_F(BikePhysics, ResumePushesOnlyABikeThatWasMovingForward) {
  for (ng::Rigidbody* rb : bike->allBodies()) rb->setVelocity(ng::Vec3::zero());
  bike->ResumeGame();
  const uint64_t steps = engine().clock().physicsStepCount;
  while (engine().clock().physicsStepCount == steps) step();
  EXPECT_GT(bike->body->velocity().x, -0.5f) << "standing still: no push";

  // Only the frame is set moving, and that is enough for ResumeGame to push. 115 x 0.02 takes 2.3
  // m/s off in one step, from 10 to about 7.7 before the joints have their say.
  bike->body->setVelocity({10, 0, 0});
  bike->ResumeGame();
  const uint64_t steps2 = engine().clock().physicsStepCount;
  while (engine().clock().physicsStepCount == steps2) step();
  EXPECT_LT(bike->body->velocity().x, 9.0f) << "the frame is held back by 115 m/s2 for a step";
  EXPECT_GT(bike->rearWheelRb->angularVelocity().z, 10.0f) << "the rear wheel is kicked round";
}

TEST_F(BikePhysics, CheckOnGroundNeedsBothWheelsDown) {
  // Time for the bike to drop the 0.05 it starts above the ground.
  stepSeconds(0.3f);
  bike->CheckOnGround();
  EXPECT_EQ(BikeController::OnGroundValue(), 1);
  // Held still, the rear wheel stays down and the joints cannot pull the front one back. With the
  // front wheel alone lifted by 2 the value must fall to 0.
  for (ng::Rigidbody* rb : bike->allBodies()) rb->setKinematic(true);
  bike->frontWheelRb->transform().setPosition(bike->frontWheelRb->position() + ng::Vec3{0, 2, 0});
  bike->CheckOnGround();
  EXPECT_EQ(BikeController::OnGroundValue(), 0);
}


// Five loose bodies (no joints, no gravity) show each body's own share of a launch.
class LooseBikeLaunch : public ngtest::EngineTest {};

TEST_F(LooseBikeLaunch, TheFrameGoesAlongTheDirectionAndTheOtherFourStraightUp) {
  ngtest::resetRaceStatics();
  BikeController* bike = engine().createObject("Bike")->addComponent<BikeController>();
  // The bodies hang 10 apart and 50 up, so they touch neither each other nor any ground and move
  // by the launch alone.
  auto makeBody = [&](const char* name, float x) {
    ng::SceneObject* o = engine().createObject(name);
    o->transform().setPosition({x * 10.0f, 50, 0});
    ng::Rigidbody* rb = o->addComponent<ng::Rigidbody>();
    rb->setUseGravity(false);
    o->addComponent<ng::SphereCollider>();
    return o;
  };
  bike->body = makeBody("Frame", 0)->getComponent<ng::Rigidbody>();
  bike->frontFork = makeBody("FrontFork", 1);
  bike->frontWheel = makeBody("FrontWheel", 2);
  bike->rearFork = makeBody("RearFork", 3);
  bike->rearWheel = makeBody("RearWheel", 4);
  // Four of the parts are handed over as objects, not bodies; the bike gets a frame to start up
  // before allBodies is asked for all five.
  step();
  ASSERT_EQ(bike->allBodies().size(), 5u);
  for (ng::Rigidbody* rb : bike->allBodies()) rb->setVelocity(ng::Vec3::zero());

  // The castle jump's direction: an acceleration of 100 for one 0.02 s step.
  bike->VehicleJumpTrajectory({1, -1.25f, 0}, 100);
  const uint64_t steps = engine().clock().physicsStepCount;
  while (engine().clock().physicsStepCount == steps) step();
  const std::vector<ng::Rigidbody*> bodies = bike->allBodies();
  // The direction is used at its full length: 1 x 100 x 0.02 = 2 and -1.25 x 100 x 0.02 = -2.5.
  // Scaled to length 1 it would give about 1.25 and -1.56.
  EXPECT_NEAR(bodies[0]->velocity().x, 2.0f, 1e-3f);
  EXPECT_NEAR(bodies[0]->velocity().y, -2.5f, 1e-3f);
  // Index 0 must be the frame. The other four ignore the direction and get 100 x 0.02 = 2 straight
  // up.
  for (size_t i = 1; i < bodies.size(); ++i) {
    EXPECT_NEAR(bodies[i]->velocity().x, 0.0f, 1e-3f) << bodies[i]->object().name();
    EXPECT_NEAR(bodies[i]->velocity().y, 2.0f, 1e-3f) << bodies[i]->object().name();
  }
}

}  // namespace
