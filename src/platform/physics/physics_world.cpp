#include "platform/physics/physics_world.h"

namespace ng {

struct PhysicsWorld::Filter : btOverlapFilterCallback {
  explicit Filter(const PhysicsWorld& w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world.mayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                          static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
  const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  filter_ = std::make_unique<Filter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(gravity_);
  collideMask_.fill(0xffffffffu);
}

PhysicsWorld::~PhysicsWorld() {
  // Objects still in the world belong to their owners: take them out so nothing points back at us.
  for (int i = world_->getNumConstraints() - 1; i >= 0; --i) world_->removeConstraint(world_->getConstraint(i));
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) world_->removeCollisionObject(objects[i]);
}

void PhysicsWorld::addBody(btRigidBody* body, int layer, uint32_t id, uint32_t bodyId) {
  body->setUserIndex(layer & 31);
  body->setUserIndex2(static_cast<int>(id));
  body->setUserIndex3(static_cast<int>(bodyId));
  // Groups and masks are not used: the filter callback decides every pair.
  world_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!(body->getFlags() & BT_DISABLE_WORLD_GRAVITY) && !body->isStaticOrKinematicObject()) body->setGravity(gravity_);
}

void PhysicsWorld::addObject(btCollisionObject* object, int layer, uint32_t id, uint32_t bodyId) {
  object->setUserIndex(layer & 31);
  object->setUserIndex2(static_cast<int>(id));
  object->setUserIndex3(static_cast<int>(bodyId));
  world_->addCollisionObject(object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::remove(btCollisionObject* object) {
  if (btRigidBody* body = btRigidBody::upcast(object))
    world_->removeRigidBody(body);
  else
    world_->removeCollisionObject(object);
}

void PhysicsWorld::setLayer(btCollisionObject* object, int layer) {
  if (object->getUserIndex() == (layer & 31)) return;
  object->setUserIndex(layer & 31);
  refilter(object);
}

void PhysicsWorld::refilter(btCollisionObject* object) {
  if (!object->getBroadphaseHandle()) return;
  world_->refreshBroadphaseProxy(object);
  // Two resting bodies would not test a newly admitted pair until something woke them.
  if (!object->isStaticOrKinematicObject()) object->activate(true);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  a &= 31;
  b &= 31;
  if (ignore) {
    collideMask_[a] &= ~(1u << b);
    collideMask_[b] &= ~(1u << a);
  } else {
    collideMask_[a] |= 1u << b;
    collideMask_[b] |= 1u << a;
  }
  // Existing pairs were admitted under the old rule: test again every object of the two layers.
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    int l = layerOf(objects[i]);
    if (l == a || l == b) refilter(objects[i]);
  }
}

void PhysicsWorld::ignorePair(btCollisionObject* a, btCollisionObject* b, bool ignore) {
  uint32_t idA = idOf(a), idB = idOf(b);
  uint64_t key = idA < idB ? (uint64_t(idA) << 32 | idB) : (uint64_t(idB) << 32 | idA);
  if (ignore)
    ignoredPairs_.insert(key);
  else
    ignoredPairs_.erase(key);
  refilter(a);
  refilter(b);
}

bool PhysicsWorld::pairIgnored(uint32_t idA, uint32_t idB) const {
  if (ignoredPairs_.empty()) return false;
  uint64_t key = idA < idB ? (uint64_t(idA) << 32 | idB) : (uint64_t(idB) << 32 | idA);
  return ignoredPairs_.count(key) != 0;
}

bool PhysicsWorld::mayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
  uint32_t bodyA = bodyIdOf(a), bodyB = bodyIdOf(b);
  // Scenery against scenery never reports anything, and parts of one body do not touch each other.
  if (bodyA == 0 && bodyB == 0) return false;
  if (bodyA == bodyB) return false;
  if (!layersCollide(layerOf(a), layerOf(b))) return false;
  return !pairIgnored(idOf(a), idOf(b));
}

void PhysicsWorld::setGravity(const btVector3& g) {
  gravity_ = g;
  world_->setGravity(g);
  // The world's own setter skips sleeping bodies; a body woken later would keep the old pull.
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body || body->isStaticOrKinematicObject() || (body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) continue;
    body->setGravity(g);
    body->activate(true);
  }
}

void PhysicsWorld::step(float dt) {
  if (dt <= 0) return;
  // No sub-steps and no interpolation: one step of exactly dt.
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
}

}  // namespace ng
