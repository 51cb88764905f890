#pragma once
// Shared set-up for the physics tests: a fresh world per test and small builders for bodies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <functional>
#include <string>

#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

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

// Writes every contact call it gets as a line such as "trigger enter Other" or "collision stay Floor".
// `react` runs after a line is written, for handlers that destroy, move or disable things.
class ContactLog : public Component {
 public:
  std::vector<std::string> lines;
  std::vector<Collision> collisions;
  std::function<void(ContactLog& self, const std::string& line, Collider& other)> react;

  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  std::string last() const { return lines.empty() ? std::string() : lines.back(); }

  void onTriggerEnter(Collider& c) override { note("trigger enter", c); }
  void onTriggerStay(Collider& c) override { note("trigger stay", c); }
  void onTriggerExit(Collider& c) override { note("trigger exit", c); }
  void onCollisionEnter(const Collision& c) override { noteCollision("collision enter", c); }
  void onCollisionStay(const Collision& c) override { noteCollision("collision stay", c); }
  void onCollisionExit(const Collision& c) override { noteCollision("collision exit", c); }

 private:
  void note(const std::string& what, Collider& other) {
    std::string line = what + " " + other.name();
    lines.push_back(line);
    if (react) react(*this, line, other);
  }
  void noteCollision(const std::string& what, const Collision& c) {
    collisions.push_back(c);
    note(what, *c.collider);
  }
};

// A headless engine with the physics system, and builders for the usual test objects.
class PhysicsTest : public ngtest::EngineTest {
 protected:
  PhysicsSystem& physics() { return *engine().system<PhysicsSystem>(); }

  SceneObject* object(const std::string& name, const Vec3& pos, const Quat& rot = Quat::identity()) {
    SceneObject* o = SceneObject::create(name);
    o->transform().setPositionAndRotation(pos, rot);
    return o;
  }
  // mass 0: static scenery.
  SceneObject* box(const std::string& name, const Vec3& pos, const Vec3& size, float mass,
                   const Quat& rot = Quat::identity()) {
    SceneObject* o = object(name, pos, rot);
    o->addComponent<BoxCollider>()->setSize(size);
    if (mass > 0) o->addComponent<Rigidbody>()->setMass(mass);
    return o;
  }
  SceneObject* sphere(const std::string& name, const Vec3& pos, float radius, float mass) {
    SceneObject* o = object(name, pos);
    o->addComponent<SphereCollider>()->setRadius(radius);
    if (mass > 0) o->addComponent<Rigidbody>()->setMass(mass);
    return o;
  }
  // A large floor whose top is at y = 0.
  SceneObject* floor(const std::string& name = "Floor") { return box(name, Vec3(0, -0.5f, 0), Vec3(200, 1, 200), 0); }
  SceneObject* trigger(const std::string& name, const Vec3& pos, const Vec3& size) {
    SceneObject* o = object(name, pos);
    auto* b = o->addComponent<BoxCollider>();
    b->setSize(size);
    b->setTrigger(true);
    return o;
  }

  uint64_t physicsSteps() const { return engine_->clock().physicsStepCount; }
  // Plays frames until n more physics steps have run (each frame holds at most one at 60 frames a second).
  void stepPhysics(int n) {
    const uint64_t target = physicsSteps() + static_cast<uint64_t>(n);
    while (physicsSteps() < target) step();
  }
  // One step of the system alone, as the frame loop runs it.
  void directStep(float dt) {
    physics().physicsStep(dt);
    physics().deliverContacts();
  }
};

}  // namespace ng::testing
