/*
 * Holds one fixed test scene as tables of bodies, scenery and timed impulses, and builds it twice
 * from them: RawScene straight on a Bullet world, buildObjects as scene objects with components.
 * RawScene::step and Driver::onPhysicsStep both match the impulse table against a step number, so
 * each build gets the same pushes. Entries are tied together by position: a kick names its body by
 * index into bodies(), and both builders keep that order. StateHash folds poses and velocities
 * into one number, from which RawScene makes a fingerprint of its state.
 */
#include "platform/physics/reference_scene.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/physics/physics.h"

namespace ng::reference_scene {

// The meaning of size depends on the shape: half extents for a box, radius in x for a sphere,
// radius in x and full height in y for a capsule. Indices 0 to 9 are boxes, 10 to 19 spheres and
// 20 to 29 capsules; inserting or reordering entries redirects the kicks.
const std::vector<BodySpec>& bodies() {
  static const std::vector<BodySpec> specs = [] {
    std::vector<BodySpec> out;
    // A wall of 10 boxes, four-three-two-one, on the floor.
    int row = 0, inRow = 4;
    while (inRow > 0) {
      for (int i = 0; i < inRow; ++i) {
        // Each row shifts half a spacing, so a box straddles the gap below it: row 0 starts at x =
        // -6, row 1 at -6 + 0.5 * 1.05 = -5.475. Boxes are 1 wide, which leaves 0.05 between
        // neighbours.
        float x = -6.0f + (float(i) + 0.5f * float(row)) * 1.05f;
        float y = 0.5f + float(row) * 1.0f;
        out.push_back({Shape::Box, btVector3(0.5f, 0.5f, 0.5f), btVector3(x, y, 0), btQuaternion::getIdentity(), 1.0f});
      }
      ++row;
      --inRow;
    }
    // Ten spheres dropped in a slanted line above the ramp.
    for (int i = 0; i < 10; ++i)
      out.push_back({Shape::Sphere, btVector3(0.3f + 0.02f * float(i), 0, 0),
                     btVector3(2.0f + 0.7f * float(i), 5.0f + 0.4f * float(i), -1.0f + 0.2f * float(i)),
                     btQuaternion::getIdentity(), 0.5f + 0.1f * float(i)});
    // Ten capsules falling at an angle onto the floor and each other.
    for (int i = 0; i < 10; ++i)
      out.push_back({Shape::Capsule, btVector3(0.25f, 1.2f, 0), btVector3(-2.0f + 0.35f * float(i), 3.0f + 1.1f * float(i), 3.0f),
                     btQuaternion(btVector3(0.3f, 0, 1).normalized(), 0.2f * float(i) + 0.1f), 2.0f});
    return out;
  }();
  return specs;
}

// Sizes are half extents. The floor is centred at y = -0.5 with half height 0.5, so its top lies
// at y = 0, where the lowest row of boxes rests.
const std::vector<StaticSpec>& scenery() {
  static const std::vector<StaticSpec> specs = {
      {btVector3(20, 0.5f, 20), btVector3(0, -0.5f, 0), btQuaternion::getIdentity()},
      {btVector3(4, 0.25f, 3), btVector3(5, 1.5f, 0), btQuaternion(btVector3(0, 0, 1), 0.35f)},
      // Walls keep rolling spheres in the arena.
      {btVector3(0.5f, 2, 12), btVector3(-12.5f, 2, 0), btQuaternion::getIdentity()},
      {btVector3(0.5f, 2, 12), btVector3(12.5f, 2, 0), btQuaternion::getIdentity()},
      {btVector3(12, 2, 0.5f), btVector3(0, 2, -12.5f), btQuaternion::getIdentity()},
      {btVector3(12, 2, 0.5f), btVector3(0, 2, 12.5f), btQuaternion::getIdentity()},
  };
  return specs;
}

// Each entry gives the step, the body index and the impulse: {120, 12, ...} pushes the third
// sphere at step 120. Indices must stay below the size of bodies(), since neither user checks the
// range.
const std::vector<Kick>& kicks() {
  static const std::vector<Kick> k = {
      {60, 0, btVector3(0, 2, 6)},      {120, 12, btVector3(-3, 4, 0)}, {180, 25, btVector3(0, 10, -2)},
      {240, 3, btVector3(5, 0, 0)},     {300, 18, btVector3(0, 3, 3)},  {360, 9, btVector3(-4, 6, 1)},
      {420, 27, btVector3(8, 12, 0)},   {480, 15, btVector3(1, 1, -5)}, {540, 6, btVector3(0, 8, 0)},
  };
  return k;
}

// Hashes the exact bit pattern, lowest byte first by shifting, so the result does not depend on
// memory byte order. Values that compare equal can still differ here: 0.0 and -0.0 do.
void StateHash::addFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    h_ ^= (bits >> (8 * i)) & 0xffu;
    h_ *= 1099511628211ull;
  }
}

void StateHash::add(const btTransform& pose, const btVector3& linear, const btVector3& angular) {
  const btVector3& p = pose.getOrigin();
  btQuaternion q = pose.getRotation();
  for (float f : {float(p.x()), float(p.y()), float(p.z()), float(q.x()), float(q.y()), float(q.z()), float(q.w()),
                  float(linear.x()), float(linear.y()), float(linear.z()), float(angular.x()), float(angular.y()),
                  float(angular.z())})
    addFloat(f);
}

RawScene::RawScene() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));

  for (const StaticSpec& s : scenery()) {
    shapes_.push_back(std::make_unique<btBoxShape>(s.halfExtents));
    // Zero mass makes the body static, so no inertia is needed. With no motion state, the start
    // pose comes from m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
    info.m_startWorldTransform = btTransform(s.rotation, s.position);
    info.m_friction = kFriction;
    statics_.push_back(std::make_unique<btRigidBody>(info));
    world_->addRigidBody(statics_.back().get());
  }
  for (const BodySpec& b : bodies()) {
    switch (b.shape) {
      case Shape::Box: shapes_.push_back(std::make_unique<btBoxShape>(b.size)); break;
      case Shape::Sphere: shapes_.push_back(std::make_unique<btSphereShape>(b.size.x())); break;
      case Shape::Capsule:
        // Bullet wants the distance between the cap centres, not the full height: 1.2 - 2 * 0.25 =
        // 0.7.
        shapes_.push_back(std::make_unique<btCapsuleShape>(b.size.x(), b.size.y() - 2 * b.size.x()));
        break;
    }
    btVector3 inertia(0, 0, 0);
    shapes_.back()->calculateLocalInertia(b.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shapes_.back().get(), inertia);
    info.m_startWorldTransform = btTransform(b.rotation, b.position);
    info.m_friction = kFriction;
    info.m_linearDamping = kLinearDamping;
    info.m_angularDamping = kAngularDamping;
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    world_->addRigidBody(bodies_.back().get());
  }
}

// The world holds plain pointers to the bodies, so they are taken out while both still exist.
RawScene::~RawScene() {
  for (auto& b : bodies_) world_->removeRigidBody(b.get());
  for (auto& b : statics_) world_->removeRigidBody(b.get());
}

// Kicks land before the step that integrates them. The caller supplies the index: skipping a
// number loses its kick, repeating one applies it again.
void RawScene::step(int index) {
  for (const Kick& k : kicks())
    if (k.step == index) {
      // An impulse alone does not wake a sleeping body, which would then not move.
      bodies_[k.body]->activate(true);
      bodies_[k.body]->applyCentralImpulse(k.impulse);
    }
  world_->stepSimulation(kStep, 0, kStep);
}

// The hash depends on order, so bodies go in by table position; scenery is left out.
uint64_t RawScene::stateHash() const {
  StateHash h;
  for (const auto& b : bodies_) h.add(b->getWorldTransform(), b->getLinearVelocity(), b->getAngularVelocity());
  return h.value();
}

// The counter rises only after the kicks are matched, so a kick for step 60 fires on the call that
// finds steps at 60. A body whose handle yields null is passed over. The speed peak samples
// indices 0, 10 and 20, one body of each shape.
void Driver::onPhysicsStep() {
  for (const Kick& k : kicks())
    if (k.step == steps)
      if (Rigidbody* rb = bodies[k.body].get()) rb->addForce(Vec3(k.impulse.x(), k.impulse.y(), k.impulse.z()), ForceMode::Impulse);
  for (size_t i = 0; i < bodies.size(); i += 10)
    if (Rigidbody* rb = bodies[i].get()) fastest = std::max(fastest, rb->velocity().length());
  ++steps;
}

// Box colliders take full edge lengths, hence the doubled half extents, while the capsule collider
// gets the full height unchanged, unlike the Bullet shape in RawScene.
Driver* buildObjects() {
  auto pose = [](SceneObject* o, const btVector3& p, const btQuaternion& q) {
    o->transform().setPositionAndRotation(Vec3(p.x(), p.y(), p.z()), Quat(q.x(), q.y(), q.z(), q.w()));
  };
  int n = 0;
  for (const StaticSpec& s : scenery()) {
    SceneObject* o = SceneObject::create("Scenery" + std::to_string(n++));
    pose(o, s.position, s.rotation);
    auto* box = o->addComponent<BoxCollider>();
    box->setSize(Vec3(s.halfExtents.x(), s.halfExtents.y(), s.halfExtents.z()) * 2.0f);
  }
  SceneObject* root = SceneObject::create("ReferenceScene");
  auto* driver = root->addComponent<Driver>();
  n = 0;
  for (const BodySpec& b : bodies()) {
    SceneObject* o = SceneObject::create("Body" + std::to_string(n++));
    pose(o, b.position, b.rotation);
    switch (b.shape) {
      case Shape::Box: o->addComponent<BoxCollider>()->setSize(Vec3(b.size.x(), b.size.y(), b.size.z()) * 2.0f); break;
      case Shape::Sphere: o->addComponent<SphereCollider>()->setRadius(b.size.x()); break;
      case Shape::Capsule: {
        auto* c = o->addComponent<CapsuleCollider>();
        c->setRadius(b.size.x());
        c->setHeight(b.size.y());
        break;
      }
    }
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(b.mass);
    rb->setDrag(kLinearDamping);
    rb->setAngularDrag(kAngularDamping);
    // Fast tumbling capsules would otherwise be held to the default 7 rad/s.
    rb->setMaxAngularVelocity(100.0f);
    // Must be appended in table order, as the driver looks kicked bodies up by index.
    driver->bodies.emplace_back(rb);
  }
  return driver;
}

}  // namespace ng::reference_scene
