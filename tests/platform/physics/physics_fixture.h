#pragma once
// Shared set-up for the physics tests: a fresh world per test and small builders for bodies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"

namespace ng::testing {

// A bare PhysicsWorld with raw Bullet objects: for the parts of the layer that know nothing of components.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  btRigidBody* addBox(const btVector3& pos, const btVector3& halfExtents, float mass, int layer = 0) {
    shapes_.push_back(std::make_unique<btBoxShape>(halfExtents));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes_.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes_.back().get(), inertia);
    info.m_startWorldTransform.setOrigin(pos);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* b = bodies_.back().get();
    uint32_t id = world.nextId();
    world.addBody(b, layer, id, mass > 0 ? id : 0);
    return b;
  }
  btRigidBody* addFloor(int layer = 0) { return addBox(btVector3(0, -0.5f, 0), btVector3(50, 0.5f, 50), 0, layer); }

  // Steps once and turns the touching manifolds into enter / stay / exit by object id.
  std::vector<ContactChange> stepTracked(float dt = 0.02f) {
    world.step(dt);
    world.forEachTouchingManifold([&](const btPersistentManifold& m) {
      tracker.touch(PhysicsWorld::idOf(m.getBody0()), PhysicsWorld::idOf(m.getBody1()), 0);
    });
    std::vector<ContactChange> out;
    tracker.endStep(out);
    return out;
  }
  void stepFor(int steps) {
    for (int i = 0; i < steps; ++i) world.step(0.02f);
  }

  // Declared before the world so that the world (which takes its objects out) goes first.
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  ContactTracker tracker;
  PhysicsWorld world;
};

}  // namespace ng::testing
