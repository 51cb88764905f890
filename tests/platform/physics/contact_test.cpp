// Trigger and collision calls: sequences, leaving the world mid-overlap, handlers that destroy things,
// and what a collision carries.
#include "physics_fixture.h"

namespace ng::testing {
namespace {

// The zone spans -1 to 1 on each axis and the ball has radius 0.3, so the two overlap from the
// first step unless a test moves the ball first. Both sides carry a ContactLog, which lets a test
// compare what each side hears.
class TriggerTest : public PhysicsTest {
 protected:
  // A static trigger at the origin and a ball with a body resting inside it (no gravity).
  void SetUp() override {
    PhysicsTest::SetUp();
    zone = trigger("Zone", Vec3(0, 0, 0), Vec3(2, 2, 2));
    zoneLog = zone->addComponent<ContactLog>();
    ball = sphere("Ball", Vec3(0, 0, 0), 0.3f, 1);
    ball->getComponent<Rigidbody>()->setUseGravity(false);
    ballLog = ball->addComponent<ContactLog>();
  }
  SceneObject* zone = nullptr;
  SceneObject* ball = nullptr;
  ContactLog* zoneLog = nullptr;
  ContactLog* ballLog = nullptr;
};

// Going by the 26 steps stated below, the ball covers 0.1 m per step. It starts at x = -3, touches
// the zone when its centre reaches -1.3 (about step 17), is clear at 1.3 (about step 43) and ends
// near x = 3 after 60 steps.
TEST_F(TriggerTest, Enter_then_stay_every_step_then_exit_on_both_sides) {
  ball->transform().setPosition(Vec3(-3, 0, 0));
  ball->getComponent<Rigidbody>()->setVelocity(Vec3(5, 0, 0));
  stepPhysics(60);
  EXPECT_EQ(zoneLog->count("trigger enter Ball"), 1);
  EXPECT_EQ(zoneLog->count("trigger exit Ball"), 1);
  EXPECT_EQ(ballLog->count("trigger enter Zone"), 1);
  EXPECT_EQ(ballLog->count("trigger exit Zone"), 1);
  // Fatal on purpose: front() and back() below are undefined on an empty vector.
  ASSERT_GE(zoneLog->lines.size(), 3u);
  EXPECT_EQ(zoneLog->lines.front(), "trigger enter Ball");
  EXPECT_EQ(zoneLog->lines.back(), "trigger exit Ball");
  // (2 + 0.6) m at 5 m/s is about 26 steps of overlap: every one of them reports a stay.
  const int stays = zoneLog->count("trigger stay Ball");
  // The margin of about four steps on each side leaves room for the enter and exit steps
  // themselves and for where the engine places first contact.
  EXPECT_GE(stays, 22);
  EXPECT_LE(stays, 30);
  EXPECT_EQ(zoneLog->count("collision enter Ball"), 0) << "a trigger never reports collisions";
}

// The rock has mass 0, so box() gives it no Rigidbody. It spans x = 0 to 1 and overlaps the zone,
// yet a pair without a body on either side must stay silent.
TEST_F(TriggerTest, Static_scenery_alone_reports_nothing) {
  SceneObject* rock = box("Rock", Vec3(0.5f, 0, 0), Vec3(1, 1, 1), 0);
  auto* rockLog = rock->addComponent<ContactLog>();
  stepPhysics(10);
  EXPECT_EQ(rockLog->count("trigger enter Zone"), 0);
  EXPECT_EQ(zoneLog->count("trigger enter Rock"), 0);
  // The control: the same zone does report the ball, so the zeros above don't come from a dead
  // trigger.
  EXPECT_EQ(zoneLog->count("trigger enter Ball"), 1);
}

struct LeaveCase {
  const char* name;
  // Receives only the PhysicsTest base, so a case can't reach the zone member and has to look the
  // zone up by name.
  std::function<void(PhysicsTest&, SceneObject* ball)> leave;
  bool ballHearsExit;  // the leaving side's own components still get the exit
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class TriggerLeave : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

// Five steps give an enter and then stays. The leave action runs between steps, and ten more steps
// show that the exit comes exactly once and that no stay or second enter follows it.
TEST_P(TriggerLeave, Ends_the_overlap_with_one_exit) {
  stepPhysics(5);
  ASSERT_EQ(zoneLog->count("trigger enter Ball"), 1);
  ASSERT_GE(zoneLog->count("trigger stay Ball"), 3);
  GetParam().leave(*this, ball);
  stepPhysics(10);
  EXPECT_EQ(zoneLog->count("trigger exit Ball"), 1);
  // No trigger call after the exit (a zone turned solid goes on with collision calls).
  auto lastTrigger = [](const ContactLog& log) {
    // Keeps overwriting t, so it ends as the last trigger line, or empty if there was none. rfind
    // with position 0 can match only at the start of the line, which makes it a prefix test.
    std::string t;
    for (const auto& l : log.lines)
      if (l.rfind("trigger", 0) == 0) t = l;
    return t;
  };
  EXPECT_EQ(lastTrigger(*zoneLog), "trigger exit Ball");
  // Besides choosing the expectation, this keeps ballLog from being read in the cases that destroy
  // the ball, where the pointer no longer leads to a live component.
  if (GetParam().ballHearsExit) {
    EXPECT_EQ(lastTrigger(*ballLog), "trigger exit Zone");
  }
}

// The case name becomes part of the test name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Trigger, TriggerLeave,
    ::testing::Values(
        LeaveCase{"ColliderDisabled", [](PhysicsTest&, SceneObject* b) { b->getComponent<SphereCollider>()->setEnabled(false); }, true},
        LeaveCase{"ObjectDeactivated", [](PhysicsTest&, SceneObject* b) { b->setActive(false); }, false},
        LeaveCase{"ObjectDestroyed", [](PhysicsTest&, SceneObject* b) { ng::destroy(b); }, false},
        LeaveCase{"ObjectDestroyedNow", [](PhysicsTest&, SceneObject* b) { ng::destroyImmediate(b); }, false},
        LeaveCase{"ColliderDestroyed", [](PhysicsTest&, SceneObject* b) { ng::destroy(b->getComponent<SphereCollider>()); }, true},
        LeaveCase{"TurnedSolid", [](PhysicsTest& t, SceneObject*) {
                    // Here the zone changes and the ball is left alone. Both objects stay alive
                    // and active, so both logs must show the exit.
                    SceneObject* z = SceneObject::find("Zone");
                    z->getComponent<BoxCollider>()->setTrigger(false);
                    (void)t;
                  }, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// Something that rests inside a zone long enough for the physics to put it to sleep, and is then taken
// out by game code, still leaves with one exit.
struct RestCase {
  const char* name;
  // Run both ways because a body moved by game code and one moved by the simulation may come to
  // rest and wake differently.
  bool kinematic;
  std::function<void(Rigidbody&)> moveOut;
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class TriggerRestThenLeave : public TriggerTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(TriggerRestThenLeave, Gives_its_exit) {
  auto* rb = ball->getComponent<Rigidbody>();
  rb->setKinematic(GetParam().kinematic);
  // Three seconds at rest: well past the physics' two-second sleeping time.
  stepPhysics(180);
  // Fatal checks before the move: the long rest must have kept the one overlap open, neither
  // ending it nor entering again, or the exit counted below would prove nothing.
  ASSERT_EQ(zoneLog->count("trigger enter Ball"), 1);
  ASSERT_EQ(zoneLog->count("trigger exit Ball"), 0);
  // Every case goes to x = -10, far beyond the -1.3 at which the ball clears the zone. The cases
  // differ in whether the transform is written directly or movePosition is used.
  GetParam().moveOut(*rb);
  stepPhysics(5);
  EXPECT_EQ(zoneLog->count("trigger exit Ball"), 1);
  EXPECT_EQ(ballLog->count("trigger exit Zone"), 1);
  // The exit must also be the final line, so no stay may trail in after it.
  EXPECT_EQ(zoneLog->last(), "trigger exit Ball");
}

INSTANTIATE_TEST_SUITE_P(
    Trigger, TriggerRestThenLeave,
    ::testing::Values(
        RestCase{"KinematicPlaced", true, [](Rigidbody& rb) { rb.transform().setPosition(Vec3(-10, 0, 0)); }},
        RestCase{"KinematicMoved", true, [](Rigidbody& rb) { rb.movePosition(Vec3(-10, 0, 0)); }},
        RestCase{"DynamicPlaced", false, [](Rigidbody& rb) { rb.transform().setPosition(Vec3(-10, 0, 0)); }},
        RestCase{"DynamicMoved", false, [](Rigidbody& rb) { rb.movePosition(Vec3(-10, 0, 0)); }}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

// Disabling ends the first overlap and enabling starts a new one: enter, exit, enter makes two
// enters and one exit. Three steps follow the second enter, so the last line is a stay.
TEST_F(TriggerTest, Reenabled_collider_enters_again) {
  stepPhysics(3);
  auto* c = ball->getComponent<SphereCollider>();
  c->setEnabled(false);
  stepPhysics(3);
  c->setEnabled(true);
  stepPhysics(3);
  EXPECT_EQ(zoneLog->count("trigger enter Ball"), 2);
  EXPECT_EQ(zoneLog->count("trigger exit Ball"), 1);
  EXPECT_EQ(zoneLog->last(), "trigger stay Ball");
}

TEST_F(TriggerTest, Trigger_riding_on_a_body_senses_scenery_but_not_its_own_body) {
  // A trigger child of a body (the bike's body sensor): it moves with the body and is not its contact.
  SceneObject* sensor = object("Sensor", Vec3(0, 0, 0));
  sensor->transform().setParent(&ball->transform(), false);
  auto* s = sensor->addComponent<SphereCollider>();
  s->setRadius(0.5f);
  s->setTrigger(true);
  auto* sensorLog = sensor->addComponent<ContactLog>();
  // The wall's near face is at x = 3.5. The sensor, radius 0.5, reaches it when the ball is at x =
  // 3.0. At 0.08 m per step that is about step 38 of the 40, before the ball's own surface arrives
  // at x = 3.2.
  SceneObject* wall = box("Wall", Vec3(4, 0, 0), Vec3(1, 4, 4), 0);
  ball->getComponent<Rigidbody>()->setVelocity(Vec3(4, 0, 0));
  stepPhysics(40);
  // The sensor has no Rigidbody of its own and counts as part of the ball's. That is why static
  // scenery can set it off, unlike the pair of static colliders in the test above.
  EXPECT_EQ(s->attachedRigidbody(), ball->getComponent<Rigidbody>());
  EXPECT_EQ(sensorLog->count("trigger enter Wall"), 1);
  EXPECT_EQ(sensorLog->count("trigger enter Ball"), 0);
  // The ball's own object hears what its rider senses, as the body's owner.
  EXPECT_EQ(ballLog->count("trigger enter Wall"), 1);
  (void)wall;
}

TEST_F(TriggerTest, Handler_destroying_the_entering_object_gives_the_other_side_its_exit) {
  // A handle turns false once its object is destroyed, so it can be tested afterwards where the
  // raw ball pointer can't.
  Handle<SceneObject> ballHandle(ball);
  zoneLog->react = [](ContactLog&, const std::string& line, Collider& c) {
    // Runs while contacts are being delivered, after the enter line has been logged. The exit must
    // therefore follow with no stay between them.
    if (line.rfind("trigger enter", 0) == 0) ng::destroyImmediate(&c.object());
  };
  stepPhysics(5);
  EXPECT_FALSE(ballHandle);
  EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger enter Ball", "trigger exit Ball"}));
  // Only the zone's collider is left registered.
  EXPECT_EQ(physics().colliderCount(), 1u);
}

TEST_F(TriggerTest, Handler_deactivating_the_zone_ends_every_overlap_and_cancels_unheard_enters) {
  // Other spans y = 0.4 to 1.0 and the ball reaches only 0.3, so both are inside the zone without
  // touching each other.
  SceneObject* other = sphere("Other", Vec3(0, 0.7f, 0), 0.3f, 1);
  other->getComponent<Rigidbody>()->setUseGravity(false);
  auto* otherLog = other->addComponent<ContactLog>();
  ballLog->react = [this](ContactLog&, const std::string& line, Collider&) {
    // Matches the whole line, so the exit that this very call causes doesn't run it again.
    if (line == "trigger enter Zone") zone->setActive(false);
  };
  stepPhysics(5);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_EQ(ballLog->lines, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));
  // The zone heard Ball before the ball's handler ran. Being inactive afterwards, it doesn't hear
  // the exit that the ball gets.
  EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger enter Ball"}));
  // Other's enter was still waiting to be delivered when the zone went: it hears neither enter nor exit.
  EXPECT_TRUE(otherLog->lines.empty()) << otherLog->last();
}

TEST_F(TriggerTest, Destroying_the_receiver_in_its_own_handler_skips_its_later_calls) {
  // Destroys only the log component. The ball and its collider remain, so the zone goes on with
  // its stays, and ballLog must not be read after this.
  ballLog->react = [](ContactLog& self, const std::string&, Collider&) { ng::destroyImmediate(&self); };
  stepPhysics(5);
  EXPECT_EQ(zoneLog->count("trigger enter Ball"), 1);
  EXPECT_GE(zoneLog->count("trigger stay Ball"), 3);
}

TEST_F(TriggerTest, Kinematic_body_counts_as_a_body_for_triggers) {
  ball->transform().setPosition(Vec3(-4, 0, 0));
  auto* rb = ball->getComponent<Rigidbody>();
  rb->setKinematic(true);
  for (int i = 0; i < 60; ++i) {
    // Each step advances 0.15 m from the current position, so 60 steps go from x = -4 to 5 and the
    // overlap lasts about 17 of them.
    rb->movePosition(rb->position() + Vec3(0.15f, 0, 0));
    stepPhysics(1);
  }
  EXPECT_EQ(zoneLog->count("trigger enter Ball"), 1);
  EXPECT_EQ(zoneLog->count("trigger exit Ball"), 1);
}

using CollisionTest = PhysicsTest;

TEST_F(CollisionTest, Mesh_colliders_built_at_run_time_hold_bodies) {
  // A triangle-mesh ground (two triangles, 20 m square) and a convex tetrahedron body dropped on it.
  SceneObject* ground = object("MeshGround", Vec3(0, 0, 0));
  auto* mesh = ground->addComponent<MeshCollider>();
  // The winding matters: 0, 2, 1 and 0, 3, 2 both give a normal along +y, so the ground faces the
  // falling body.
  mesh->setMesh({Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 10), Vec3(-10, 0, 10)}, {0, 2, 1, 0, 3, 2});
  SceneObject* rock = object("Rock", Vec3(0, 3, 0));
  auto* hull = rock->addComponent<MeshCollider>();
  hull->setConvex(true);
  // A convex hull needs only points, hence the empty index list. Its base lies at local y = 0, so
  // at rest the object's own y is about 0.
  hull->setMesh({Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0, 0, 0.5f), Vec3(0, 0.8f, 0)}, {});
  rock->addComponent<Rigidbody>();
  auto* log = rock->addComponent<ContactLog>();
  stepPhysics(150);
  EXPECT_NEAR(rock->transform().position().y, 0.0f, 0.1f);
  EXPECT_EQ(log->count("collision enter MeshGround"), 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider.get(), mesh);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  LogCapture logs;
  // Index 99 is past the four vertices. The collider must then stop being hit and the log must
  // name the object.
  mesh->setTriangles({0, 1, 99});
  EXPECT_FALSE(Physics::raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), hit, 10, Layers::kEverything, QueryTriggers::Ignore) &&
               hit.collider.get() == mesh);
  EXPECT_TRUE(logs.contains("MeshGround"));
}

TEST_F(CollisionTest, Landing_box_gets_upward_normal_and_impulse_and_the_floor_the_opposite) {
  SceneObject* f = floor();
  auto* floorLog = f->addComponent<ContactLog>();
  SceneObject* crate = box("Crate", Vec3(0, 2, 0), Vec3(1, 1, 1), 2);
  auto* log = crate->addComponent<ContactLog>();
  stepPhysics(80);
  ASSERT_EQ(log->count("collision enter Floor"), 1);
  EXPECT_EQ(floorLog->count("collision enter Crate"), 1);
  EXPECT_EQ(log->count("collision exit Floor"), 0);
  // The log stores collisions in order of arrival, so the first is the enter and carries the
  // landing impact, not the resting contact of later stays.
  const Collision& hit = log->collisions.front();
  EXPECT_EQ(hit.collider, f->getComponent<BoxCollider>());
  EXPECT_EQ(hit.object, f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.thisCollider, crate->getComponent<BoxCollider>());
  ASSERT_GT(hit.contactCount(), 0);
  for (const ContactPoint& p : hit.contacts) {
    // Normals point towards the receiver: up for the crate here, down for the floor below.
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
  }
  // It fell about 1.5 m: about 5.4 m/s into the floor, stopped by an impulse of about m v.
  EXPECT_GT(hit.relativeVelocity.y, 4.5f);
  // For 2 kg at 5.4 m/s the impulse is about 10.8 N s; the bounds are 8 and 14.
  EXPECT_GT(hit.impulse.y, 2 * 4.0f);
  EXPECT_LT(hit.impulse.y, 2 * 7.0f);
  const Collision& seen = floorLog->collisions.front();
  EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_LT(seen.impulse.y, 0);
  EXPECT_EQ(seen.rigidbody, crate->getComponent<Rigidbody>());
}

TEST_F(CollisionTest, Kicked_off_box_reports_exit) {
  floor();
  SceneObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1);
  auto* log = crate->addComponent<ContactLog>();
  stepPhysics(10);
  // VelocityChange ignores mass, so the crate leaves at 8 m/s. It is still rising ten steps later,
  // so it can't land and enter again.
  crate->getComponent<Rigidbody>()->addForce(Vec3(0, 8, 0), ForceMode::VelocityChange);
  stepPhysics(10);
  EXPECT_EQ(log->count("collision enter Floor"), 1);
  EXPECT_EQ(log->count("collision exit Floor"), 1);
}

TEST_F(CollisionTest, Layer_matrix_by_name_lets_layers_pass_through) {
  const int moto = Layers::nameToLayer("Motorcycle"), ground = Layers::nameToLayer("Ground");
  ASSERT_GE(moto, 0);
  ASSERT_GE(ground, 0);
  floor()->setLayer(ground);
  SceneObject* bike = box("Bike", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1);
  bike->setLayer(moto);
  SceneObject* crate = box("Crate", Vec3(3, 0.5f, 0), Vec3(1, 1, 1), 1);
  // Lets the boxes settle first, so the matrix change has to act on a pair already in contact.
  stepPhysics(5);
  Physics::ignoreLayerCollision("Motorcycle", "Ground");
  // Asked in the opposite order to the call above: the matrix is symmetric.
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(ground, moto));
  stepPhysics(30);
  // Thirty steps of free fall are about 1.8 m, which takes the bike from 0.5 to about -1.3.
  EXPECT_LT(bike->transform().position().y, -1.0f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
  // Back on, and an object moved onto another layer at run time follows its new layer.
  Physics::ignoreLayerCollision("Motorcycle", "Ground", false);
  crate->setLayer(moto);
  Physics::ignoreLayerCollision(moto, ground, true);
  stepPhysics(30);
  EXPECT_LT(crate->transform().position().y, -1.0f);
  LogCapture logs;
  Physics::ignoreLayerCollision("Motorcycle", "NoSuchLayer");
  EXPECT_TRUE(logs.contains("NoSuchLayer"));
}

TEST_F(CollisionTest, Pair_ignore_lets_one_pair_pass_and_can_be_undone) {
  SceneObject* f = floor();
  SceneObject* a = box("A", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1);
  SceneObject* b = box("B", Vec3(3, 0.5f, 0), Vec3(1, 1, 1), 1);
  SceneObject* lid = box("Lid", Vec3(3, 2, 0), Vec3(1, 1, 1), 1);
  // Without this the lid would rest on B at y = 1.5; with it, it shares B's place at 0.5. The
  // query below swaps the two, since a pair has no order.
  Physics::ignoreCollision(*lid->getComponent<Collider>(), *b->getComponent<Collider>());
  EXPECT_TRUE(Physics::getIgnoreCollision(*b->getComponent<Collider>(), *lid->getComponent<Collider>()));
  stepPhysics(60);
  EXPECT_NEAR(lid->transform().position().y, 0.5f, 0.02f) << "the lid sinks into B onto the floor";
  // By now A has rested on the floor for a second, so the ignore must also release an existing
  // contact. B stays up because only this pair is affected.
  Physics::ignoreCollision(*a->getComponent<Collider>(), *f->getComponent<Collider>());
  stepPhysics(30);
  EXPECT_LT(a->transform().position().y, -1.0f);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace ng::testing
