// The bare world: filtering, bookkeeping from manifolds and gravity, without components.
#include "physics_fixture.h"

namespace ng::testing {
namespace {

using WorldFilter = PhysicsWorldTest;

TEST_F(WorldFilter, Resting_box_reports_one_enter_then_only_stays) {
  btRigidBody* floor = addFloor();
  // The box starts 0.1 above its resting height of 0.5, so the first steps have no contact and the
  // single Enter comes from landing.
  btRigidBody* box = addBox(btVector3(0, 0.6f, 0), btVector3(0.5f, 0.5f, 0.5f), 1);
  int enters = 0, stays = 0, exits = 0;
  for (int i = 0; i < 300; ++i)
    for (const ContactChange& c : stepTracked()) {
      EXPECT_EQ(c.key, ContactPairKey::of(PhysicsWorld::idOf(floor), PhysicsWorld::idOf(box)));
      enters += c.phase == ContactPhase::Enter;
      stays += c.phase == ContactPhase::Stay;
      exits += c.phase == ContactPhase::Exit;
    }
  // A resting contact hovers around zero distance; counting only negative distances would flicker.
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  // Of the 300 steps only those before landing may lack a Stay, so the contact has to be reported
  // even while the box sleeps.
  EXPECT_GT(stays, 250);
  EXPECT_FALSE(box->isActive()) << "the box should have gone to sleep and kept its contact";
}

TEST_F(WorldFilter, Layer_matrix_lets_bodies_pass_through_and_can_be_restored) {
  addFloor(0);
  btRigidBody* lower = addBox(btVector3(0, 0.5f, 0), btVector3(0.5f, 0.5f, 0.5f), 1, 8);
  btRigidBody* upper = addBox(btVector3(0, 2.0f, 0), btVector3(0.5f, 0.5f, 0.5f), 1, 9);
  world.ignoreLayerCollision(8, 9, true);
  // The pair was set as (8, 9) and is asked for as (9, 8): the matrix must be symmetric.
  EXPECT_FALSE(world.layersCollide(9, 8));
  stepFor(100);
  EXPECT_NEAR(upper->getWorldTransform().getOrigin().y(), 0.5f, 0.05f) << "upper box should rest inside the lower one";
  EXPECT_NEAR(lower->getWorldTransform().getOrigin().y(), 0.5f, 0.05f);

  // Turning the pair back on while they overlap pushes them apart.
  world.ignoreLayerCollision(8, 9, false);
  stepFor(100);
  // The sum of the distances on the three axes is used because the direction in which the solver
  // separates the boxes is not fixed. It starts near zero, as both rest at the same place.
  float gap = std::abs(upper->getWorldTransform().getOrigin().x() - lower->getWorldTransform().getOrigin().x()) +
              std::abs(upper->getWorldTransform().getOrigin().y() - lower->getWorldTransform().getOrigin().y()) +
              std::abs(upper->getWorldTransform().getOrigin().z() - lower->getWorldTransform().getOrigin().z());
  EXPECT_GT(gap, 0.5f);
}

TEST_F(WorldFilter, Pair_ignore_affects_only_that_pair_and_ends_a_live_contact) {
  btRigidBody* floor = addFloor();
  btRigidBody* a = addBox(btVector3(-2, 0.5f, 0), btVector3(0.5f, 0.5f, 0.5f), 1);
  btRigidBody* b = addBox(btVector3(2, 0.5f, 0), btVector3(0.5f, 0.5f, 0.5f), 1);
  stepFor(20);
  ASSERT_TRUE(stepTracked().size() == 2u);  // both rest on the floor
  world.ignorePair(a, floor, true);
  // The ignore takes effect while the contact is live, so this step must report its Exit;
  // otherwise a listener would keep a contact that never ends.
  std::vector<ContactChange> changes = stepTracked();
  bool aExited = false;
  for (const ContactChange& c : changes)
    if (c.phase == ContactPhase::Exit) {
      EXPECT_EQ(c.key, ContactPairKey::of(PhysicsWorld::idOf(a), PhysicsWorld::idOf(floor)));
      aExited = true;
    }
  EXPECT_TRUE(aExited);
  stepFor(50);
  EXPECT_LT(a->getWorldTransform().getOrigin().y(), -1.0f) << "a should fall through the floor";
  EXPECT_NEAR(b->getWorldTransform().getOrigin().y(), 0.5f, 0.05f);
}

TEST_F(WorldFilter, Scenery_and_parts_of_one_body_never_pair) {
  btRigidBody* s1 = addBox(btVector3(0, 0, 0), btVector3(1, 1, 1), 0);
  // The two boxes overlap deeply, so only their zero mass, which makes both static, can keep them
  // from pairing.
  btRigidBody* s2 = addBox(btVector3(0.5f, 0, 0), btVector3(1, 1, 1), 0);
  EXPECT_FALSE(world.mayTouch(s1, s2));
  btRigidBody* d = addBox(btVector3(0, 0, 0), btVector3(1, 1, 1), 1);
  EXPECT_TRUE(world.mayTouch(s1, d));
  // A second object that moves with d (a trigger riding on it, say) is not d's contact.
  d->setUserIndex3(7);
  // Objects with the same value in user index 3 count as one body. A static and a dynamic box
  // could touch just above, so the refusal below comes from this index.
  s2->setUserIndex3(7);
  EXPECT_FALSE(world.mayTouch(s2, d));
}

TEST_F(WorldFilter, Gravity_change_reaches_a_sleeping_body) {
  addFloor();
  btRigidBody* box = addBox(btVector3(0, 0.5f, 0), btVector3(0.5f, 0.5f, 0.5f), 1);
  stepFor(200);
  ASSERT_FALSE(box->isActive());
  // Bullet's own world setGravity passes over inactive bodies and wakes none, so the wrapper has
  // to update and activate sleepers itself. The last check reads the gravity that Bullet stores
  // per body.
  world.setGravity(btVector3(0, 9.81f, 0));
  stepFor(30);
  EXPECT_GT(box->getWorldTransform().getOrigin().y(), 1.5f);
  EXPECT_EQ(box->getGravity(), btVector3(0, 9.81f, 0));
}

}  // namespace
}  // namespace ng::testing
