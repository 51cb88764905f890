// Character controller and wheel collider.
#include "physics_fixture.h"

namespace ng::testing {
namespace {

class ControllerTest : public PhysicsTest {
 protected:
  // With height 2 and the centre 1 m up, the capsule's lowest point is the object's origin.
  // Positions read from a walker are therefore those of its feet.
  CharacterController* walker(const Vec3& feet) {
    SceneObject* o = object("Walker", feet);
    auto* cc = o->addComponent<CharacterController>();
    cc->setRadius(0.5f);
    cc->setHeight(2.0f);
    cc->setCenter(Vec3(0, 1, 0));
    return cc;
  }
};

TEST_F(ControllerTest, Slides_along_a_wall_instead_of_stopping_or_passing_through) {
  floor();
  // The wall's face is at x = 2.
  box("Wall", Vec3(2.5f, 1, 0), Vec3(1, 4, 20), 0);
  CharacterController* cc = walker(Vec3(0, 0.01f, 0));
  int flags = 0;
  // Moves take effect at once, without stepping the engine. The flags are gathered over all moves
  // because each call reports only its own contacts.
  for (int i = 0; i < 40; ++i) flags |= cc->move(Vec3(0.1f, 0, 0.1f));
  Vec3 p = cc->transform().position();
  // The wall's face at 2 less the radius 0.5 gives 1.5. Forty moves of 0.1 would reach x = 4 if
  // unobstructed, and do reach about z = 4.
  EXPECT_LE(p.x, 1.5f + 1e-3f) << "never inside the wall";
  EXPECT_GT(p.x, 1.4f) << "stays against it";
  EXPECT_GT(p.z, 3.5f) << "keeps the motion along the wall";
  EXPECT_TRUE(flags & CollisionFlags::Sides);
  EXPECT_NEAR(p.y, 0.01f, 0.05f);
}

TEST_F(ControllerTest, Stands_on_a_slope_below_its_limit_and_slides_off_a_steeper_one) {
  box("Gentle", Vec3(0, 0, 0), Vec3(10, 1, 10), 0, Quat::euler(0, 0, 25));
  box("Steep", Vec3(30, 0, 0), Vec3(10, 1, 10), 0, Quat::euler(0, 0, 60));
  CharacterController* onGentle = walker(Vec3(0, 3, 0));
  CharacterController* onSteep = walker(Vec3(30, 8, 0));
  stepSeconds(1.0f);
  // First phase: both walkers get no input and come down onto their slopes. Positions are taken
  // only after it, so the fall doesn't count as sliding.
  for (int i = 0; i < 60; ++i) {
    onGentle->simpleMove(Vec3());
    onSteep->simpleMove(Vec3());
    step();
  }
  const Vec3 landed = onGentle->transform().position();
  const Vec3 steepAt = onSteep->transform().position();
  EXPECT_TRUE(onGentle->isGrounded());
  // Second phase, again without input: any movement now comes from the slope alone.
  for (int i = 0; i < 120; ++i) {
    onGentle->simpleMove(Vec3());
    onSteep->simpleMove(Vec3());
    step();
  }
  EXPECT_TRUE(onGentle->isGrounded());
  EXPECT_LT((onGentle->transform().position() - landed).length(), 0.01f) << "no creeping down a 25 degree slope";
  EXPECT_GT((onSteep->transform().position() - steepAt).length(), 0.5f) << "slides down a 60 degree slope";
}

TEST_F(ControllerTest, Walks_up_a_step_lower_than_its_step_offset_and_is_stopped_by_a_higher_one) {
  floor();
  // The kerb's top is at 0.2 and the wall's at 0.6, so the default step offset has to lie between
  // them. The obstacles stand in separate lanes, at z = 0 and z = 6.
  box("Kerb", Vec3(2, 0.1f, 0), Vec3(1, 0.2f, 4), 0);
  box("Wall", Vec3(2, 0.3f, 6), Vec3(1, 0.6f, 4), 0);
  CharacterController* low = walker(Vec3(0, 0.01f, 0));
  CharacterController* high = walker(Vec3(0, 0.01f, 6));
  for (int i = 0; i < 40; ++i) {
    // The small downward part keeps the walker on the ground, also when it comes off the far side
    // of the kerb.
    low->move(Vec3(0.1f, -0.05f, 0));
    high->move(Vec3(0.1f, -0.05f, 0));
  }
  EXPECT_GT(low->transform().position().x, 2.5f);
  // The wall's face at 1.5 less the radius 0.5 holds the walker just short of 1.0.
  EXPECT_LT(high->transform().position().x, 1.0f);
}

TEST_F(ControllerTest, Triggers_sense_a_controller) {
  floor();
  SceneObject* zone = trigger("Zone", Vec3(3, 1, 0), Vec3(1, 2, 1));
  auto* log = zone->addComponent<ContactLog>();
  CharacterController* cc = walker(Vec3(0, 0.01f, 0));
  auto* ccLog = cc->object().addComponent<ContactLog>();
  for (int i = 0; i < 60; ++i) {
    cc->move(Vec3(0.1f, 0, 0));
    // Needed here, unlike in the wall test: trigger calls come from the physics step, not from
    // move(). The walker overlaps the zone between about x = 2 and x = 4 on its 6 m way.
    step();
  }
  EXPECT_EQ(log->count("trigger enter Walker"), 1);
  EXPECT_EQ(log->count("trigger exit Walker"), 1);
  EXPECT_EQ(ccLog->count("trigger enter Zone"), 1);
  EXPECT_EQ(ccLog->count("collision enter Floor"), 0) << "a controller on scenery is not a collision";
}

class WheelTest : public PhysicsTest {
 protected:
  // A 1000 kg car with four wheels, nose along +z.
  void SetUp() override {
    PhysicsTest::SetUp();
    floor();
    car = box("Car", Vec3(0, 0.9f, 0), Vec3(1.6f, 0.4f, 4), 1000);
    body = car->getComponent<Rigidbody>();
    // The wheels are added with x outermost, so wheels[0] is at x = -0.8, z = -1.4, a rear wheel.
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.4f, 1.4f}) {
        SceneObject* w = object("Wheel", Vec3(x, 0.7f, z));
        w->transform().setParent(&car->transform());
        auto* wc = w->addComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.3f;
        wheels.push_back(wc);
      }
  }
  void setAll(float motor, float brake) {
    for (WheelCollider* w : wheels) {
      w->motorTorque = motor;
      w->brakeTorque = brake;
    }
  }
  SceneObject* car = nullptr;
  Rigidbody* body = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, Car_rests_on_its_suspension) {
  stepSeconds(3);
  // Four springs on a rigid body share the weight unevenly once friction holds them, but they carry all of it.
  float total = 0;
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    // Half of an equal share: 9810 N over four wheels is about 2450 N each, so the bound is about
    // 1226 N.
    EXPECT_GT(hit.force, 1000 * 9.81f / 8);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    total += hit.force;
  }
  EXPECT_NEAR(total, 1000 * 9.81f, 300.0f);
  // Body bottom above the ground: the wheels carry it, not its box.
  EXPECT_GT(car->transform().position().y - 0.2f, 0.05f);
  EXPECT_LT(body->velocity().length(), 0.05f);
}

TEST_F(WheelTest, Rolls_forward_under_motor_torque_and_stops_under_brake_torque) {
  // Lets the suspension settle, so the drive starts from rest with the wheels loaded.
  stepSeconds(1);
  setAll(300, 0);
  stepSeconds(3);
  const float speed = body->velocity().z;
  EXPECT_GT(speed, 2.0f);
  EXPECT_LT(std::fabs(body->velocity().x), 0.1f) << "goes straight";
  EXPECT_GT(wheels[0]->rpm(), 30.0f);
  Vec3 pose;
  Quat rot;
  wheels[0]->getWorldPose(pose, rot);
  // The centre of a wheel standing on the floor at y = 0 is one radius up, 0.35.
  EXPECT_NEAR(pose.y, 0.35f, 0.05f) << "the drawn wheel sits on the ground";
  setAll(0, 2000);
  stepSeconds(3);
  EXPECT_LT(body->velocity().length(), 0.05f);
  // The brake torque stays set during the last second, so this measures creep under braking.
  const float stoppedAt = car->transform().position().z;
  stepSeconds(1);
  EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.02f) << "the brake holds it";
}

TEST_F(WheelTest, Steering_turns_the_car) {
  stepSeconds(1);
  setAll(300, 0);
  // The wheels are children of the car and its nose is along +z, so a positive local z picks the
  // front pair.
  for (WheelCollider* w : wheels)
    if (w->transform().localPosition().z > 0) w->steerAngle = 20;
  stepSeconds(3);
  // Takes the absolute angle, so the test doesn't fix which way a positive steer angle turns.
  EXPECT_GT(std::fabs(car->transform().eulerAngles().y - 0.0f), 5.0f);
}

}  // namespace
}  // namespace ng::testing
