// Forces, velocities, kinematic switching and gravity on single bodies.
#include "physics_fixture.h"

namespace ng::testing {
namespace {

// One row per mode, mass and step length. Force gives input * dt / mass, Acceleration input * dt,
// Impulse input / mass, and VelocityChange the input itself.
struct ForceCase {
  ForceMode mode;
  float mass;
  float dt;
  Vec3 expected;  // velocity change for an input of (3, -1, 2)
};

void PrintTo(const ForceCase& c, std::ostream* os) {
  *os << "mode " << int(c.mode) << " mass " << c.mass << " dt " << c.dt;
}

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheStatedVelocityChangeInOneStep) {
  const ForceCase& c = GetParam();
  SceneObject* o = sphere("Ball", Vec3(0, 10, 0), 0.5f, c.mass);
  auto* rb = o->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setVelocity(Vec3(1, 0, 0));
  // A step without any force comes first. The exact comparison that follows also needs the default
  // linear drag to leave the velocity of 1 untouched.
  directStep(c.dt);
  // Added outside a step: kept, applied inside the next one, then gone.
  rb->addForce(Vec3(3, -1, 2), c.mode);
  EXPECT_EQ(rb->velocity(), Vec3(1, 0, 0)) << "nothing changes before the step";
  directStep(c.dt);
  Vec3 dv = rb->velocity() - Vec3(1, 0, 0);
  EXPECT_NEAR(dv.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(dv.y, c.expected.y, 1e-5f);
  EXPECT_NEAR(dv.z, c.expected.z, 1e-5f);
  directStep(c.dt);
  // The third step adds no force, so any further change would mean the stored force had not been
  // cleared.
  EXPECT_NEAR((rb->velocity() - Vec3(1, 0, 0) - dv).length(), 0.0f, 1e-6f) << "applied once only";
}

// For example, Force with mass 2.5 and dt 0.02 turns the x input 3 into 3 * 0.02 / 2.5 = 0.024,
// and halving dt halves that. Impulse with the same mass gives 3 / 2.5 = 1.2 whatever dt is.
INSTANTIATE_TEST_SUITE_P(
    Rigidbody, ForceModes,
    ::testing::Values(ForceCase{ForceMode::Force, 1.0f, 0.02f, Vec3(0.06f, -0.02f, 0.04f)},
                      ForceCase{ForceMode::Force, 2.5f, 0.02f, Vec3(0.024f, -0.008f, 0.016f)},
                      ForceCase{ForceMode::Force, 2.5f, 0.01f, Vec3(0.012f, -0.004f, 0.008f)},
                      ForceCase{ForceMode::Acceleration, 1.0f, 0.02f, Vec3(0.06f, -0.02f, 0.04f)},
                      ForceCase{ForceMode::Acceleration, 2.5f, 0.01f, Vec3(0.03f, -0.01f, 0.02f)},
                      ForceCase{ForceMode::Impulse, 1.0f, 0.02f, Vec3(3, -1, 2)},
                      ForceCase{ForceMode::Impulse, 2.5f, 0.01f, Vec3(1.2f, -0.4f, 0.8f)},
                      ForceCase{ForceMode::VelocityChange, 1.0f, 0.02f, Vec3(3, -1, 2)},
                      ForceCase{ForceMode::VelocityChange, 2.5f, 0.01f, Vec3(3, -1, 2)}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return "Case" + std::to_string(info.index); });

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, Force_added_between_frames_waits_for_a_frame_with_a_physics_step) {
  auto* rb = sphere("Ball", Vec3(0, 10, 0), 0.5f, 2)->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  stepPhysics(1);
  rb->addForce(Vec3(0, 0, 10));
  stepPhysics(1);
  // One fixed step of 0.02 s with mass 2 gives 10 * 0.02 / 2 = 0.1. A force that was lost would
  // give 0, and one applied twice 0.2.
  EXPECT_NEAR(rb->velocity().z, 10 * 0.02f / 2, 1e-6f);
}

TEST_F(RigidbodyTest, Torque_modes_and_the_angular_speed_cap) {
  auto* rb = sphere("Ball", Vec3(0, 10, 0), 0.5f, 2)->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  // Without drag the spins add up exactly across the steps: 1.5 from the first torque plus 0.5
  // from the second gives the 2.0 checked below.
  rb->setAngularDrag(0);
  rb->addTorque(Vec3(0, 1.5f, 0), ForceMode::VelocityChange);
  directStep(0.02f);
  EXPECT_NEAR(rb->angularVelocity().y, 1.5f, 1e-5f);
  // Solid sphere: I = 2/5 m r^2 = 0.2, so an impulse of 0.1 adds 0.5 rad/s.
  rb->addTorque(Vec3(0, 0.1f, 0), ForceMode::Impulse);
  directStep(0.02f);
  EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 1e-3f);
  rb->addTorque(Vec3(0, 100, 0), ForceMode::VelocityChange);
  directStep(0.02f);
  EXPECT_NEAR(rb->angularVelocity().length(), 7.0f, 1e-4f) << "default cap 7 rad/s";
  // The cap limits the result of a step and not the torque: 7 + 100 would be 107 rad/s, which is
  // now cut to 60 instead of 7.
  rb->setMaxAngularVelocity(60);
  rb->addTorque(Vec3(0, 100, 0), ForceMode::VelocityChange);
  directStep(0.02f);
  EXPECT_NEAR(rb->angularVelocity().length(), 60.0f, 1e-3f);
}

TEST_F(RigidbodyTest, Force_at_an_off_centre_point_also_turns_the_body) {
  auto* rb = sphere("Ball", Vec3(0, 10, 0), 0.5f, 1)->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  // The point lies on the ball's surface, 0.5 from its centre along x. With I = 2/5 * 1 * 0.25 =
  // 0.1 the spin comes to about -5 rad/s, below the cap of 7, so the loose bound at the end mainly
  // checks the direction.
  rb->addForceAtPosition(Vec3(0, 0, 1), Vec3(0.5f, 10, 0), ForceMode::Impulse);
  directStep(0.02f);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
  // (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0)
  EXPECT_LT(rb->angularVelocity().y, -0.1f);
}

TEST_F(RigidbodyTest, Explosion_falls_off_with_distance_and_stops_at_its_radius) {
  const Vec3 centre(0, 10, 0);
  std::vector<Rigidbody*> bodies;
  for (float d : {1.0f, 3.0f, 4.9f, 5.5f, 20.0f}) {
    auto* rb = sphere("Ball", centre + Vec3(d, 0, 0), 0.2f, 2)->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    bodies.push_back(rb);
  }
  for (Rigidbody* rb : bodies) rb->addExplosionForce(10, centre, 5, 0, ForceMode::Impulse);
  directStep(0.02f);
  // The impulse falls off linearly to zero at radius 5 and is then divided by the mass, giving 4,
  // 2 and 0.1 for the first three balls. Distance is measured to the ball's centre: its near
  // surface at 4.7 would give 0.3 for the third ball.
  const float expected[] = {10 * (1 - 1 / 5.0f) / 2, 10 * (1 - 3 / 5.0f) / 2, 10 * (1 - 4.9f / 5.0f) / 2, 0, 0};
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_NEAR(bodies[i]->velocity().x, expected[i], 1e-4f) << "body " << i;
    // The upward modifier is 0, so the push stays on the line from the centre to the ball.
    EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-5f);
  }
}

TEST_F(RigidbodyTest, Frozen_axes_hold_even_against_a_written_velocity) {
  auto* rb = sphere("Ball", Vec3(0, 10, 0), 0.5f, 1)->getComponent<Rigidbody>();
  rb->setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationY);
  // The z part goes straight into a frozen axis, so the constraint has to cancel a written
  // velocity as well as forces. Position x and rotation z stay free and must still move.
  rb->setVelocity(Vec3(1, 0, 5));
  rb->addTorque(Vec3(3, 3, 3), ForceMode::VelocityChange);
  stepPhysics(10);
  EXPECT_EQ(rb->transform().position().z, 0.0f);
  EXPECT_EQ(rb->angularVelocity().x, 0.0f);
  EXPECT_EQ(rb->angularVelocity().y, 0.0f);
  EXPECT_GT(rb->angularVelocity().z, 1.0f);
  EXPECT_GT(rb->transform().position().x, 0.1f);
}

TEST_F(RigidbodyTest, Body_switched_kinematic_mid_fall_stops_and_resumes_from_its_pose) {
  auto* rb = sphere("Ball", Vec3(0, 20, 0), 0.5f, 1)->getComponent<Rigidbody>();
  // Half a second of fall gives roughly -4.9 m/s, so stopping it is a real change.
  stepPhysics(25);
  ASSERT_LT(rb->velocity().y, -3.0f);
  rb->setKinematic(true);
  const Vec3 held = rb->transform().position();
  stepPhysics(30);
  EXPECT_EQ(rb->transform().position(), held);
  EXPECT_EQ(rb->velocity(), Vec3());
  rb->setKinematic(false);
  stepPhysics(1);
  // The step updates velocity before position, so the first step from rest already falls g * dt *
  // dt, about 0.0039. Speed kept from before the switch would move the ball much further.
  EXPECT_NEAR(rb->transform().position().y, held.y - 9.81f * 0.02f * 0.02f, 1e-4f) << "starts from rest at the held pose";
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
  // With the step before, this makes 26 steps from rest: 0.003924 * (26 * 27 / 2) is about 1.38,
  // above the 1.0 required.
  stepPhysics(25);
  EXPECT_LT(rb->transform().position().y, held.y - 1.0f);
}

TEST_F(RigidbodyTest, Gravity_changed_while_a_body_sleeps_moves_it) {
  floor();
  auto* rb = box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1)->getComponent<Rigidbody>();
  stepPhysics(200);
  // The test proves something only if the crate is really asleep when gravity changes.
  ASSERT_TRUE(rb->isSleeping());
  Physics::setGravity(Vec3(0, 9.81f, 0));
  EXPECT_EQ(Physics::gravity(), Vec3(0, 9.81f, 0));
  stepPhysics(30);
  EXPECT_GT(rb->transform().position().y, 1.5f);
}

TEST_F(RigidbodyTest, Gravity_off_and_transform_written_by_game_code) {
  auto* rb = sphere("Ball", Vec3(0, 5, 0), 0.5f, 1)->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  stepPhysics(10);
  EXPECT_EQ(rb->transform().position(), Vec3(0, 5, 0));
  rb->setUseGravity(true);
  rb->transform().setPosition(Vec3(3, 8, 0));
  stepPhysics(1);
  // The written position must reach the physics body before the step; otherwise the old pose near
  // x = 0 would be copied back over it. One step of gravity then takes y to about 7.996, which
  // fits between the two bounds.
  EXPECT_NEAR(rb->transform().position().x, 3.0f, 1e-6f);
  EXPECT_LT(rb->transform().position().y, 8.0f);
  EXPECT_GT(rb->transform().position().y, 7.99f);
}

TEST_F(RigidbodyTest, Kinematic_body_moved_by_movePosition_pushes_a_dynamic_one) {
  floor();
  auto* pusher = box("Pusher", Vec3(-3, 0.5f, 0), Vec3(1, 1, 1), 1)->getComponent<Rigidbody>();
  pusher->setKinematic(true);
  auto* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1)->getComponent<Rigidbody>();
  for (int i = 0; i < 100; ++i) {
    // Each call moves the target 0.05 from the current position, and one step carries it out, so
    // 100 rounds take the pusher from -3 to 2. It reaches the crate at x = -1.
    pusher->movePosition(pusher->position() + Vec3(0.05f, 0, 0));
    stepPhysics(1);
  }
  EXPECT_NEAR(pusher->position().x, 2.0f, 1e-3f);
  // The pusher's front face ends at 2 + 0.5 = 2.5, so a crate that was pushed, not passed through,
  // has its centre beyond that.
  EXPECT_GT(crate->position().x, 2.5f);
}

TEST_F(RigidbodyTest, Sleep_and_wake_up) {
  auto* rb = sphere("Ball", Vec3(0, 5, 0), 0.5f, 1)->getComponent<Rigidbody>();
  // One step of falling first means that sleep() acts on a moving ball.
  stepPhysics(1);
  rb->sleep();
  EXPECT_TRUE(rb->isSleeping());
  stepPhysics(5);
  const Vec3 p = rb->position();
  EXPECT_EQ(rb->position(), p);
  rb->wakeUp();
  stepPhysics(5);
  EXPECT_LT(rb->position().y, p.y);
}

}  // namespace
}  // namespace ng::testing
