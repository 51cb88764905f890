/*
 * Runs the physics simulation on a Bullet world and carries its results back to game objects.
 * Components that join or change only set dirty flags; sync() later turns them into Bullet objects
 * and compound bodies and copies in transforms that game code moved. Each physicsStep() syncs,
 * steps the world, writes body poses back and queues contact changes, which deliverContacts()
 * later hands to component handlers. Raycasts and overlaps sync first too, so they see the current
 * scene. Shapes belong to colliders, so a body must be rebuilt before a shape it points at is
 * freed.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/reference_scene.h"

// Sections:
//   Registration and lifetime
//   Components joining and leaving
//   The step
//   Structure: colliders to Bullet objects and compound bodies
//   Contacts
//   Joints
//   Settings
//   Queries

namespace ng {

// ==== Registration and lifetime

namespace {
// A cache for current(), valid only together with the engine beside it, so that a lookup made
// under another engine does not return this system.
PhysicsSystem* g_system = nullptr;
Engine* g_systemEngine = nullptr;

// The value itself is not used: initialising it runs the registration at start-up, before any
// engine asks for "physics".
[[maybe_unused]] const bool g_factory = systems::registerFactory(
    "physics", [](Engine& e, const EngineOptions&) -> std::unique_ptr<System> { return std::make_unique<PhysicsSystem>(e); });

// Bullet has no separate trigger type; attach() sets this flag on triggers, and the filters below
// read it back.
bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// An explicit Collide or Ignore wins; the global setting counts only for UseGlobal.
bool hitsTriggers(QueryTriggers q, bool global) {
  return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && global);
}

// Rays cannot be infinite in Bullet; this is far beyond any level.
constexpr float kLongestRay = 1e5f;
}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(std::make_unique<PhysicsWorld>()) {
  g_system = this;
  g_systemEngine = &engine;
  const Project& p = engine.project();
  auto layerOf = [&](const std::string& name) {
    // The first match wins, so if two layers share a name the lower index is used.
    for (int i = 0; i < 32; ++i)
      if (p.layers[i] == name) return i;
    return -1;
  };
  for (const auto& [a, b] : p.ignoredLayerPairs) {
    int la = layerOf(a), lb = layerOf(b);
    if (la < 0 || lb < 0)
      logf("Physics: the project's ignored layer pair \"{}\" / \"{}\" names an unknown layer", a, b);
    else
      world_->ignoreLayerCollision(la, lb, true);
  }
}

PhysicsSystem::~PhysicsSystem() {
  // Components normally left first (the engine destroys objects before systems); anything still here is
  // taken out of the world before it goes.
  quiet_ = true;
  // Constraints go first because they refer to the Bullet bodies that are removed further down.
  for (Joint* j : joints_) {
    if (j->constraint_) world_->bullet().removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->registered_ = false;
  }
  for (Collider* c : colliders_) {
    // A broadphase handle is the sign used throughout that an object is in the Bullet world;
    // removing one without it is skipped.
    if (c->object_ && c->object_->getBroadphaseHandle()) world_->remove(c->object_.get());
    // With the id at 0, a later remove() for this component returns at once and does not touch the
    // destroyed system.
    c->id_ = 0;
    c->body_ = nullptr;
  }
  for (Rigidbody* rb : bodies_) {
    if (rb->body_ && rb->body_->getBroadphaseHandle()) world_->remove(rb->body_.get());
    rb->id_ = 0;
  }
  // The cache may already point at another engine's system, and that entry has to stay.
  if (g_system == this) {
    g_system = nullptr;
    g_systemEngine = nullptr;
  }
}

PhysicsSystem* PhysicsSystem::current() {
  Engine* e = currentEngine();
  if (!e) return nullptr;
  // The fast path: the cache is used only while the current engine is the one it was filled for.
  // Otherwise the engine is asked and a result is remembered.
  if (g_system && g_systemEngine == e) return g_system;
  PhysicsSystem* s = e->system<PhysicsSystem>();
  if (s) {
    g_system = s;
    g_systemEngine = e;
  }
  return s;
}

void PhysicsSystem::onSceneUnloading() {
  // While quiet, a collider that leaves the world drops its contacts without exit calls.
  // endFrame() lifts this again.
  quiet_ = true;
  // Gravity that game code wrote belongs to its scene: a single load starts again at the world's default
  // (untouched when it already is, so the bodies are left as they were).
  if (world_->gravity() != PhysicsWorld::defaultGravity()) setGravity(toNg(PhysicsWorld::defaultGravity()));
}
void PhysicsSystem::endFrame() { quiet_ = false; }
void PhysicsSystem::onQuit() { quiet_ = true; }

void PhysicsSystem::resetWorldIfEmpty() {
  // An unstepped world is already fresh, so it is kept. physicsStep() relies on this: it returns
  // before stepping an empty world, and the count stays at 0.
  if (!bodies_.empty() || !colliders_.empty() || world_->stepCount() == 0) return;
  // A fresh world forgets Bullet's caches, so the next scene run repeats bit for bit. Settings carry over.
  auto fresh = std::make_unique<PhysicsWorld>();
  // Layer pairs have no order, so b starts at a: the pair 3 and 7 is visited once, and each layer
  // is also checked against itself.
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b)
      if (!world_->layersCollide(a, b)) fresh->ignoreLayerCollision(a, b, true);
  fresh->setGravity(world_->gravity());
  world_ = std::move(fresh);
  // These tables are keyed by ids taken from the old world or refer to its pairs, so they must not
  // outlive it.
  tracker_.clear();
  byId_.clear();
  ignoredPairs_.clear();
}

// ==== Components joining and leaving

void PhysicsSystem::add(Rigidbody& rb) {
  if (rb.id_ != 0) return;
  rb.id_ = world_->nextId();
  if (!rb.body_) {
    rb.ownShape_ = std::make_unique<btEmptyShape>();
    // There is no motion state, so poses are copied by hand in sync and after the step. The empty
    // shape and unit inertia only hold until the rebuild requested below.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.ownShape_.get(), btVector3(1, 1, 1));
    info.m_friction = PhysicMaterial{}.friction;
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&rb.link_);
    // Velocities set before the Bullet body existed were kept aside and take effect here.
    rb.body_->setLinearVelocity(toBt(rb.pendingVelocity_));
    rb.body_->setAngularVelocity(toBt(rb.pendingAngularVelocity_));
  }
  rb.shapeDirty_ = true;
  rb.syncedLayer_ = rb.object().layer();
  int depth = 0;
  // Counts ancestors: a body on a root has depth 0, one on a grandchild has depth 2. The step
  // writes poses in this order.
  for (Transform* t = rb.transform().parent(); t; t = t->parent()) ++depth;
  rb.depth_ = depth;
  bodies_.push_back(&rb);
  // Colliders at or below it may belong to it now.
  for (Collider* c : colliders_) c->attachDirty_ = true;
  structureDirty_ = true;
}

void PhysicsSystem::remove(Rigidbody& rb) {
  if (rb.id_ == 0) return;
  // Joints must let go before the body leaves the world, since their constraints hold references
  // to it. The joints stay registered and may be built again later.
  dropJointsOf(rb);
  removeBodyFromWorld(rb);
  std::erase(bodies_, &rb);
  // The step walks this list without any check, so a pointer left here would dangle.
  std::erase(pullOrder_, &rb);
  for (Collider* c : colliders_)
    if (c->body_ == &rb) {
      // Solid colliders left behind become scenery or join a body further up; riders the same.
      c->body_ = nullptr;
      c->childIndex_ = -1;
      c->attachDirty_ = true;
      structureDirty_ = true;
    }
  rb.colliders_.clear();
  // Cleared before the sync below, because findBodyFor() skips bodies with id 0; otherwise the
  // colliders would attach to this one again.
  rb.id_ = 0;
  // Re-attach at once: a query before the next step must not see the body's old shape.
  syncStructure();
}

void PhysicsSystem::add(Collider& c) {
  if (c.id_ != 0) return;
  c.id_ = world_->nextId();
  // The table is indexed by id and grows on demand: id 12 needs at least 13 entries, with the gaps
  // left null.
  if (byId_.size() <= c.id_) byId_.resize(c.id_ + 1, nullptr);
  byId_[c.id_] = &c;
  c.attachDirty_ = true;
  c.body_ = nullptr;
  c.childIndex_ = -1;
  colliders_.push_back(&c);
  structureDirty_ = true;
}

void PhysicsSystem::remove(Collider& c) {
  if (c.id_ == 0) return;
  const uint32_t id = c.id_;
  // A child index marks a collider whose shape is part of the body. A trigger that merely rides a
  // body has -1, and its removal needs no rebuild.
  Rigidbody* owner = c.childIndex_ >= 0 ? c.body_ : nullptr;
  detachStandalone(c);
  // It must be off the list before the rebuild, which collects the body's shapes from that list.
  std::erase(colliders_, &c);
  if (id < byId_.size()) byId_[id] = nullptr;
  c.body_ = nullptr;
  c.childIndex_ = -1;
  // The body still points at this collider's shape: rebuild it now, before anything can touch it.
  if (owner) rebuildBody(*owner);
  c.id_ = 0;
  // Exit calls run now, while the collider is still whole.
  endContactsOf(c, id, true);
}

void PhysicsSystem::changed(Collider& c, bool endContacts) {
  if (c.id_ == 0) return;
  // The collider stays in the world, so its exits are queued for the next delivery and not called
  // from inside the change.
  if (endContacts) endContactsOf(c, c.id_, false);
  c.attachDirty_ = true;
  structureDirty_ = true;
}

void PhysicsSystem::changed(Rigidbody& rb) {
  if (rb.id_ == 0) return;
  rb.shapeDirty_ = true;
  structureDirty_ = true;
}

void PhysicsSystem::add(WheelCollider& w) {
  // A second add of the same wheel is ignored; otherwise it would be simulated twice per step.
  if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end()) wheels_.push_back(&w);
}
void PhysicsSystem::remove(WheelCollider& w) { std::erase(wheels_, &w); }

int PhysicsSystem::wheelsOn(const Rigidbody& rb) const {
  int n = 0;
  for (WheelCollider* w : wheels_)
    if (w->attachedRigidbody() == &rb) ++n;
  return n;
}

void PhysicsSystem::add(Joint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  joints_.push_back(&j);
  // Both flags are needed: buildJoints() runs inside syncStructure(), which returns early unless
  // the structure is dirty.
  jointsDirty_ = true;
  structureDirty_ = true;
}

void PhysicsSystem::remove(Joint& j) {
  if (!j.registered_) return;
  // The world holds a bare pointer to the constraint, so it is taken out before the owner frees
  // it.
  if (j.constraint_) world_->bullet().removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.builtA_ = j.builtB_ = nullptr;
  j.registered_ = false;
  std::erase(joints_, &j);
}

// ==== The step

void PhysicsSystem::physicsStep(float dt) {
  resetWorldIfEmpty();
  sync();
  // Nothing to simulate: leave the fresh world unstepped, so it is not rebuilt again next step.
  if (bodies_.empty() && colliders_.empty()) return;
  // Wheels run before the pending input is applied and the world steps, so what they do to their
  // bodies counts in this step. The index loop stays valid if the list grows meanwhile.
  for (size_t i = 0; i < wheels_.size(); ++i) wheels_[i]->simulate(dt);
  for (Rigidbody* rb : bodies_)
    if (rb->body_->getBroadphaseHandle()) rb->applyPending(dt);
  world_->step(dt);
  aabbsStale_ = true;

  // Parents come before children: writing a parent moves the child's transform, and the child's
  // own pose is then written on top of that.
  for (Rigidbody* rb : pullOrder_) {
    btRigidBody* b = rb->body_.get();
    if (rb->kinematic_) {
      if (rb->movedThisStep_) rb->writeObjectPose();
      continue;
    }
    // A sleeping body has not moved, so its object is left alone and its transform version does
    // not change.
    if (!b->isActive()) continue;
    btVector3 w = b->getAngularVelocity();
    float wl = w.length();
    // Shortens the spin and keeps its axis. With a limit of 7 and a spin of length 14, the vector
    // is scaled by 0.5.
    if (wl > rb->maxAngularVelocity_) b->setAngularVelocity(w * (rb->maxAngularVelocity_ / wl));
    rb->writeObjectPose();
  }
  // Only now: writing a parent body moves the transforms of bodies below it.
  for (Rigidbody* rb : bodies_) {
    // Marks the step's own writes as seen, so the next sync does not take them for moves by game
    // code and wake the bodies. Riding colliders are not marked, and the next sync therefore
    // carries them along.
    rb->syncedVersion_ = rb->transform().version();
    rb->movedThisStep_ = false;
  }
  gatherContacts();
}

void PhysicsSystem::sync() {
  syncStructure();
  syncTransforms();
  // syncTransforms() may find a changed scale, which needs a new shape, and a rebuild in the first
  // pass sets the flag again. This second pass settles both before anyone steps or queries.
  if (structureDirty_) syncStructure();
}

void PhysicsSystem::syncTransforms() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_.get();
    if (!b->getBroadphaseHandle()) continue;
    int layer = rb->object().layer();
    if (layer != rb->syncedLayer_) {
      rb->syncedLayer_ = layer;
      world_->setLayer(b, layer);
    }
    uint64_t v = rb->transform().version();
    // Versions are compared instead of poses, so an object that has not moved costs one
    // comparison.
    if (v == rb->syncedVersion_) continue;
    rb->syncedVersion_ = v;
    // Game code placed the object: the body is put there as it is (no sweep, no velocity from the jump).
    btTransform t = rb->bodyPoseFromObject();
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    // A sleeping body placed in mid-air would otherwise hang there. Kinematic bodies follow their
    // object and need no waking.
    if (!rb->kinematic_) b->activate(true);
    aabbsStale_ = true;
  }
  for (Collider* c : colliders_) {
    btCollisionObject* o = c->object_.get();
    // Solid colliders that are part of a body have no object of their own in the world and are
    // skipped; they move with the body.
    if (!o || !o->getBroadphaseHandle()) continue;
    int layer = c->object().layer();
    if (layer != c->syncedLayer_) {
      c->syncedLayer_ = layer;
      world_->setLayer(o, layer);
    }
    Transform& t = c->transform();
    uint64_t v = t.version();
    if (v == c->syncedVersion_) continue;
    c->syncedVersion_ = v;
    if (t.lossyScale() != c->builtScale_) {
      // The shape is built for one scale, so it must be made again. syncStructure() looks only at
      // colliders with attachDirty_, so that flag is set as well, and attach() then sets the pose.
      c->shapeDirty_ = c->attachDirty_ = true;
      structureDirty_ = true;
      continue;
    }
    btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(c->localCenter())));
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    aabbsStale_ = true;
  }
}

void PhysicsSystem::refreshAabbs() {
  // Bounds are refreshed only when a query needs them: many moves followed by one ray cost a
  // single update, and further rays cost nothing.
  if (!aabbsStale_) return;
  aabbsStale_ = false;
  world_->bullet().updateAabbs();
}

uint64_t PhysicsSystem::stateHash() const {
  reference_scene::StateHash h;
  // Bodies are fed in the order they joined, so two runs can compare equal only if that order is
  // the same too.
  for (const Rigidbody* rb : bodies_)
    h.add(rb->body_->getWorldTransform(), rb->body_->getLinearVelocity(), rb->body_->getAngularVelocity());
  return h.value();
}

// ==== Structure: colliders to Bullet objects and compound bodies

Rigidbody* PhysicsSystem::findBodyFor(Collider& c) const {
  // Starts at the collider's own object and goes up, so the nearest registered body wins over one
  // further up.
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->object().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->id_ != 0) return rb;
  return nullptr;
}

// Gives the Bullet object that stands for a collider: its own if it is in the world, else the body
// it is part of. Two colliders of one body give the same object, which is why callers compare the
// results.
btCollisionObject* PhysicsSystem::objectOf(Collider& c) const {
  if (c.object_ && c.object_->getBroadphaseHandle()) return c.object_.get();
  if (c.body_ && c.childIndex_ >= 0 && c.body_->body_->getBroadphaseHandle()) return c.body_->body_.get();
  return nullptr;
}

Collider* PhysicsSystem::colliderOf(const btCollisionObject* o, int childIndex) const {
  // The user pointer leads either to a standalone collider or to a body. For a body, the child
  // index selects from its collider list, which has the same order as the compound's children.
  auto* link = static_cast<const PhysicsLink*>(o->getUserPointer());
  if (!link) return nullptr;
  if (link->collider) return link->collider;
  if (!link->body || link->body->colliders_.empty()) return nullptr;
  const auto& list = link->body->colliders_;
  // Only a compound shape numbers its children; any other index is a triangle or a part.
  if (o->getCollisionShape()->isCompound() && childIndex >= 0 && childIndex < static_cast<int>(list.size()))
    return list[childIndex];
  return list[0];
}

void PhysicsSystem::detachStandalone(Collider& c) {
  if (c.object_ && c.object_->getBroadphaseHandle()) world_->remove(c.object_.get());
}

void PhysicsSystem::syncStructure() {
  if (!structureDirty_) return;
  // Cleared before the work, not after: rebuildBody() and dropJointsOf() raise it again during
  // this pass, and those requests must survive.
  structureDirty_ = false;
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  bool attached = false;
  for (Collider* c : colliders_) {
    if (!c->attachDirty_) continue;
    attached = true;
    Rigidbody* rb = c->movesItself() ? nullptr : findBodyFor(*c);
    Vec3 scale = c->transform().lossyScale();
    // body_ still names the previous owner here. It has to be rebuilt without this collider, even
    // if the collider moves to another body or becomes standalone.
    if (c->childIndex_ >= 0 && c->body_) c->body_->shapeDirty_ = true;
    detachStandalone(*c);
    if (c->shapeDirty_ || !c->shape_ || scale != c->builtScale_) {
      // The old shape may still be a child of a body that is rebuilt below: keep it until then.
      if (c->shape_) retired.push_back(std::move(c->shape_));
      c->shape_ = c->buildShape(scale);
      c->builtScale_ = scale;
      c->shapeDirty_ = false;
    }
    c->body_ = rb;
    c->childIndex_ = -1;
    c->attachDirty_ = false;
    // A trigger below a body keeps body_ set but gets its own object, because Bullet's no-response
    // flag applies to a whole object and would make the entire body passable.
    const bool standalone = c->trigger_ || !rb || c->movesItself();
    if (!standalone) {
      rb->shapeDirty_ = true;
      continue;
    }
    attach(*c);
  }
  for (Rigidbody* rb : bodies_)
    if (rb->shapeDirty_) rebuildBody(*rb);
  // Depth order changes only when colliders were attached or a body joined. The stable sort keeps
  // bodies of equal depth in joining order, so runs repeat.
  if (attached || pullOrder_.size() != bodies_.size()) {
    pullOrder_ = bodies_;
    std::stable_sort(pullOrder_.begin(), pullOrder_.end(), [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
  }
  // Joints come after the rebuilds, since a rebuild drops a body's constraints and a new one needs
  // both bodies back in the world.
  if (jointsDirty_) buildJoints();
  // Ignored pairs are stored per collider but applied per Bullet object, and attaching may have
  // changed which object stands for a collider.
  if (attached && !ignoredPairs_.empty()) reapplyIgnores();
}

void PhysicsSystem::attach(Collider& c) {
  if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c.object_.get();
  o->setCollisionShape(c.shape_.get());
  o->setUserPointer(&c.link_);
  int flags = 0;
  const bool rides = c.body_ != nullptr || c.movesItself();
  // Riders are kinematic because their pose is set from the transform at each sync, while scenery
  // is expected to stay where it is.
  flags |= rides ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  // Scenery rests like Bullet's own static bodies; riders and controllers are always tested.
  o->forceActivationState(rides ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  o->setFriction(c.material_.friction);
  o->setRestitution(c.material_.bounciness);
  Transform& t = c.transform();
  btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(c.localCenter())));
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  // A rider passes on its body's id, a self-moving collider its own, and scenery 0. A trigger with
  // id 12 on body 5 is therefore added as 12 and 5.
  const uint32_t bodyId = c.movesItself() ? c.id_ : (c.body_ ? c.body_->id_ : 0);
  c.syncedLayer_ = c.object().layer();
  c.syncedVersion_ = t.version();
  world_->addObject(o, c.syncedLayer_, c.id_, bodyId);
}

void PhysicsSystem::removeBodyFromWorld(Rigidbody& rb) {
  if (rb.body_ && rb.body_->getBroadphaseHandle()) world_->remove(rb.body_.get());
}

// Makes the body's shape, centre of mass and inertia anew from the colliders now assigned to it,
// and puts it back in the world. It leaves the world first, so Bullet does not keep data about the
// old shape.
void PhysicsSystem::rebuildBody(Rigidbody& rb) {
  rb.shapeDirty_ = false;
  dropJointsOf(rb);
  removeBodyFromWorld(rb);
  rb.colliders_.clear();
  for (Collider* c : colliders_)
    if (c->body_ == &rb && !c->trigger_ && !c->movesItself() && c->shape_) rb.colliders_.push_back(c);

  // Child poses in the body object's frame (rotation and position, no scale).
  Transform& bt = rb.transform();
  Quat invRot = inverse(bt.rotation());
  Vec3 origin = bt.position();
  struct Child {
    Vec3 pos;
    Quat rot;
    float volume;
  };
  std::vector<Child> kids;
  float totalVolume = 0;
  for (Collider* c : rb.colliders_) {
    Transform& t = c->transform();
    // For example, with an unrotated body at (10, 0, 0), a collider centred at (10, 2, 0) in the
    // world gets the position (0, 2, 0).
    Child k{invRot * (t.transformPoint(c->localCenter()) - origin), invRot * t.rotation(), 0};
    btVector3 lo, hi;
    c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 s = hi - lo;
    // The volume is that of the bounding box, used as a weight. The floor keeps a flat shape, say
    // 4 by 0 by 4, from giving a total of zero and a division by it below.
    k.volume = std::max(1e-9f, s.x() * s.y() * s.z());
    totalVolume += k.volume;
    kids.push_back(k);
  }
  Vec3 com;
  if (rb.comSet_) {
    com = rb.comLocal_;
  } else if (!kids.empty()) {
    // Volumes 1 and 3 at x = 0 and x = 4 give weights 0.25 and 0.75, so the centre of mass lies at
    // x = 3.
    for (const Child& k : kids) com += k.pos * (k.volume / totalVolume);
  }
  rb.comOffset_ = com;
  if (!rb.comSet_) rb.comLocal_ = com;

  btCollisionShape* shape = nullptr;
  btVector3 inertia(0, 0, 0);
  // The offset must be below about 1e-6 units and the rotation close to none. A quaternion and its
  // negative are the same rotation, hence the absolute value of w.
  const bool single = kids.size() == 1 && (kids[0].pos - com).sqrLength() < 1e-12f &&
                      std::fabs(std::fabs(kids[0].rot.w) - 1.0f) < 1e-6f;
  if (kids.empty()) {
    rb.ownShape_ = std::make_unique<btEmptyShape>();
    shape = rb.ownShape_.get();
    // A body without colliders still needs a non-zero inertia in order to turn: mass 2 gives (2,
    // 2, 2).
    inertia = btVector3(1, 1, 1) * rb.mass_;
  } else if (single) {
    // One centred collider: its shape is the body's shape, as plain Bullet would have it.
    rb.ownShape_.reset();
    // The collider keeps ownership of this shape, and the body only points at it.
    shape = rb.colliders_[0]->shape_.get();
    shape->calculateLocalInertia(rb.mass_, inertia);
  } else {
    // The first argument turns on Bullet's tree over the children, used here from five colliders
    // up; with fewer, going through them one by one is enough.
    auto compound = std::make_unique<btCompoundShape>(kids.size() > 4, static_cast<int>(kids.size()));
    for (size_t i = 0; i < kids.size(); ++i) {
      btCollisionShape* s = rb.colliders_[i]->shape_.get();
      // Bullet takes a body's origin as its centre of mass, so each child is shifted to make the
      // two coincide.
      btVector3 d = toBt(kids[i].pos - com);
      compound->addChildShape(btTransform(toBt(kids[i].rot), d), s);
      // Each child's own inertia (its rotation ignored) moved to the centre of mass.
      float m = rb.mass_ * kids[i].volume / totalVolume;
      btVector3 own(0, 0, 0);
      if (s->isConvex() || s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) s->calculateLocalInertia(m, own);
      else {
        // Concave shapes such as triangle meshes give no usable inertia of their own, so a solid
        // box of the same bounds stands in. With mass 12 and sides 1, 2 and 3 this gives (13, 10,
        // 5).
        btVector3 lo, hi;
        s->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        own = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) * (m / 12);
      }
      // The parallel axis rule: a child of mass 2 at (3, 0, 0) adds (0, 18, 18) to its own
      // inertia, and nothing about the axis it lies on.
      inertia += own + btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(), d.x() * d.x() + d.y() * d.y()) * m;
    }
    rb.ownShape_ = std::move(compound);
    shape = rb.ownShape_.get();
  }
  // Indices are given out in list order, matching the order of addChildShape(), so that
  // colliderOf() can turn a Bullet child index back into a collider.
  for (size_t i = 0; i < rb.colliders_.size(); ++i) rb.colliders_[i]->childIndex_ = static_cast<int>(i);

  btRigidBody* b = rb.body_.get();
  b->setCollisionShape(shape);
  rb.localInertia_ = inertia;
  // A Bullet body has a single friction and restitution, so the first collider's material speaks
  // for the whole body.
  const PhysicMaterial mat = rb.colliders_.empty() ? PhysicMaterial{} : rb.colliders_[0]->material_;
  b->setFriction(mat.friction);
  b->setRestitution(mat.bounciness);
  btTransform pose = rb.bodyPoseFromObject();
  b->setWorldTransform(pose);
  b->setInterpolationWorldTransform(pose);
  rb.applyMassProperties();
  rb.applyConstraintsAndCcd();
  rb.syncedLayer_ = rb.object().layer();
  world_->addBody(b, rb.syncedLayer_, rb.id_, rb.id_);
  // Bullet writes the world's gravity into a dynamic body when it is added, so the body's own
  // setting has to follow the add.
  rb.applyGravitySetting();
  rb.dampingStep_ = -1;
  rb.syncedVersion_ = rb.transform().version();
  // A rebuild may also come straight from remove(), outside a sync. The flags make sure the joints
  // dropped above are built again at the next one.
  jointsDirty_ = true;
  structureDirty_ = true;
}

// ==== Contacts

void PhysicsSystem::gatherContacts() {
  world_->forEachTouchingManifold([&](const btPersistentManifold& m) {
    // The first point's indices name the two colliders for the whole manifold, so each manifold
    // reports one pair.
    const btManifoldPoint& first = m.getContactPoint(0);
    Collider* c0 = colliderOf(m.getBody0(), first.m_index0);
    Collider* c1 = colliderOf(m.getBody1(), first.m_index1);
    if (!c0 || !c1 || c0 == c1 || c0->id_ == 0 || c1->id_ == 0) return;
    const bool trigger = c0->trigger_ || c1->trigger_;
    // Collisions need a rigid body on one side (a controller against scenery is not one).
    if (!trigger && !c0->body_ && !c1->body_) return;
    int record = -1;
    if (!trigger) {
      // Records are a pool: slots are reused after each delivery, and clearing the points keeps
      // their memory. Growth happens before the reference is taken, so that reference stays valid.
      if (recordsUsed_ == static_cast<int>(records_.size())) records_.emplace_back();
      record = recordsUsed_++;
      ContactRecord& r = records_[record];
      r.points.clear();
      // Seen from the collider with the smaller id; Bullet's normal points from body 1 to body 0.
      const bool aIsBody0 = c0->id_ < c1->id_;
      const float sign = aIsBody0 ? 1.0f : -1.0f;
      btVector3 impulse(0, 0, 0);
      for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        ContactPoint cp;
        cp.point = toNg((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        cp.normal = toNg(p.m_normalWorldOnB * sign);
        cp.separation = p.getDistance();
        r.points.push_back(cp);
        impulse += p.m_normalWorldOnB * (p.getAppliedImpulse() * sign);
      }
      r.impulse = toNg(impulse);
      // Velocity of a body at a point, linear part plus spin, from the values kept before the
      // step: the solver has already taken the impact out of the current ones. Colliders without a
      // body count as still.
      auto velocityAt = [](const Collider* c, const btVector3& at) {
        const Rigidbody* rb = c->body_;
        if (!rb || !rb->body_) return btVector3(0, 0, 0);
        return rb->preStepLinear_ + rb->preStepAngular_.cross(at - rb->body_->getCenterOfMassPosition());
      };
      btVector3 at = toBt(r.points[0].point);
      Collider* a = aIsBody0 ? c0 : c1;
      Collider* b = aIsBody0 ? c1 : c0;
      // The larger id's velocity as seen from the smaller: if a rests and b falls at 5, the result
      // is (0, -5, 0).
      r.relativeVelocity = toNg(velocityAt(b, at) - velocityAt(a, at));
    }
    tracker_.touch(c0->id_, c1->id_, record);
  });
  changes_.clear();
  // Pairs touched in this step are compared with those known before, which yields the enter, stay
  // and exit changes.
  tracker_.endStep(changes_);
  queueChanges(changes_, true);
}

void PhysicsSystem::queueChanges(const std::vector<ContactChange>& changes, bool) {
  for (const ContactChange& ch : changes) {
    Collider* a = ch.key.a < byId_.size() ? byId_[ch.key.a] : nullptr;
    Collider* b = ch.key.b < byId_.size() ? byId_[ch.key.b] : nullptr;
    if (!a || !b) continue;
    // Ids become handles here because delivery comes later, and a handler may destroy either
    // collider in the meantime.
    events_.push_back({Handle<Collider>(a), Handle<Collider>(b), ch.phase, a->trigger_ || b->trigger_, ch.payload});
  }
}

// Ends every contact of one collider. The id is passed separately because remove() has already
// cleared the collider's own, and with deliverNow the exits are called here instead of being
// queued.
void PhysicsSystem::endContactsOf(Collider& c, uint32_t id, bool deliverNow) {
  std::vector<ContactChange> gone;
  tracker_.forget(id, gone);
  for (const ContactChange& ch : gone) {
    uint32_t otherId = ch.key.a == id ? ch.key.b : ch.key.a;
    Collider* other = otherId < byId_.size() ? byId_[otherId] : nullptr;
    if (!other) continue;
    const bool trigger = c.trigger_ || other->trigger_;
    if (!deliverNow) {
      // Keeps the order of the key, so a queued exit names its two sides in the same order as the
      // enter did.
      Collider* a = ch.key.a == id ? &c : other;
      Collider* b = a == &c ? other : &c;
      events_.push_back({Handle<Collider>(a), Handle<Collider>(b), ContactPhase::Exit, trigger, -1});
      continue;
    }
    // If the enter is still waiting, it is cancelled and no exit is sent: handlers that never
    // heard of the contact should not hear of its end.
    if (quiet_ || cancelPendingEnter(&c, other)) continue;
    Handle<Collider> otherHandle(other);
    callReceivers(*other, c, ContactPhase::Exit, trigger, nullptr);
    // The first call may have destroyed the other collider or switched this object off, so both
    // are checked again.
    if (otherHandle && c.object().activeInHierarchy()) callReceivers(c, *other, ContactPhase::Exit, trigger, nullptr);
  }
}

bool PhysicsSystem::cancelPendingEnter(const Collider* x, const Collider* y) {
  auto matches = [&](Event& e) {
    if (e.cancelled || e.phase != ContactPhase::Enter) return false;
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    return (a == x && b == y) || (a == y && b == x);
  };
  for (Event& e : events_)
    if (matches(e)) return e.cancelled = true;
  // If this is called from a handler during delivery, the rest of the running batch is searched as
  // well. It starts after the current event, since that one is already being delivered.
  if (batch_)
    for (size_t i = batchPos_ + 1; i < batch_->size(); ++i)
      if (matches((*batch_)[i])) return (*batch_)[i].cancelled = true;
  return false;
}

void PhysicsSystem::deliverContacts() {
  if (events_.empty()) {
    recordsUsed_ = 0;
    return;
  }
  std::vector<Event> batch;
  // Handlers may queue new events. Those go into the emptied list and wait for the next delivery,
  // so the loop is certain to end.
  batch.swap(events_);
  // The outer batch is saved so that a delivery started from inside a handler can restore it when
  // it finishes.
  std::vector<Event>* outer = batch_;
  size_t outerPos = batchPos_;
  batch_ = &batch;
  for (batchPos_ = 0; batchPos_ < batch.size(); ++batchPos_) {
    const Event e = batch[batchPos_];
    if (e.cancelled) continue;
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    // A collider that left the world since the step has had its exit already.
    if (e.phase != ContactPhase::Exit && (!a->inWorld() || !b->inWorld())) continue;
    deliver(e, *a, *b);
  }
  batch_ = outer;
  batchPos_ = outerPos;
  recordsUsed_ = 0;
  // Hands the batch's memory back for the next step, unless handlers have already queued something
  // there.
  if (events_.empty()) {
    batch.clear();
    events_.swap(batch);
  }
}

void PhysicsSystem::deliver(const Event& e, Collider& a, Collider& b) {
  if (e.trigger) {
    callReceivers(a, b, e.phase, true, nullptr);
    // The handles are read again because the first side's handlers may have destroyed either
    // collider or taken it out of the world.
    Collider* a2 = e.a.get();
    Collider* b2 = e.b.get();
    if (a2 && b2 && (e.phase == ContactPhase::Exit || (a2->inWorld() && b2->inWorld())))
      callReceivers(*b2, *a2, e.phase, true, nullptr);
    return;
  }
  // Records are stored from a's side. For b the sign of -1 flips impulse, velocity and normals, so
  // each side sees the contact from its own view. Exits have record -1 and carry no contact
  // points.
  auto build = [&](Collider& self, Collider& other, float sign) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.object = &other.object();
    col.transform = &other.transform();
    col.thisCollider = &self;
    if (e.record >= 0 && e.record < recordsUsed_) {
      const ContactRecord& r = records_[e.record];
      col.impulse = r.impulse * sign;
      col.relativeVelocity = r.relativeVelocity * sign;
      col.contacts = r.points;
      for (ContactPoint& p : col.contacts) p.normal = p.normal * sign;
    }
    return col;
  };
  {
    Collision ca = build(a, b, 1.0f);
    callReceivers(a, b, e.phase, false, &ca);
  }
  Collider* a2 = e.a.get();
  Collider* b2 = e.b.get();
  if (a2 && b2 && (e.phase == ContactPhase::Exit || (a2->inWorld() && b2->inWorld()))) {
    Collision cb = build(*b2, *a2, -1.0f);
    callReceivers(*b2, *a2, e.phase, false, &cb);
  }
}

void PhysicsSystem::callReceivers(Collider& self, Collider& other, ContactPhase phase, bool trigger,
                                  const Collision* collision) {
  const uint32_t bit = trigger ? kHookTrigger : kHookCollision;
  // Handles first: a handler may add or destroy components of these objects.
  Handle<Component> receivers[16];
  // Used only from the seventeenth receiver on, so the usual case allocates nothing.
  std::vector<Handle<Component>> more;
  int n = 0;
  auto collect = [&](SceneObject& o) {
    for (const auto& comp : o.components())
      if ((comp->hooks() & bit) && comp->alive()) {
        if (n < 16) receivers[n++] = Handle<Component>(comp.get());
        else more.emplace_back(comp.get());
      }
  };
  SceneObject& own = self.object();
  collect(own);
  Rigidbody* rb = self.attachedRigidbody();
  // Scripts on the body's object hear about contacts of colliders below it. The comparison stops
  // them from being called twice when both are on the same object.
  if (rb && &rb->object() != &own) collect(rb->object());
  if (n == 0) return;

  Collision exitCollision;
  // Exits sent by endContactsOf() bring no collision data, so a minimal one naming just the two
  // sides is made here.
  if (!trigger && !collision) {
    exitCollision.collider = &other;
    exitCollision.rigidbody = other.attachedRigidbody();
    exitCollision.object = &other.object();
    exitCollision.transform = &other.transform();
    exitCollision.thisCollider = &self;
    collision = &exitCollision;
  }
  Handle<Collider> otherHandle(&other);
  auto call = [&](const Handle<Component>& h) {
    Component* c = h.get();
    // Checked right before each call, because an earlier handler in this loop may have destroyed
    // or deactivated the component.
    if (!c || !c->object().activeInHierarchy()) return;
    // Enter and stay need the other side alive; an exit may name one that is being destroyed.
    if (phase != ContactPhase::Exit && !otherHandle) return;
    if (trigger) {
      if (phase == ContactPhase::Enter) c->onTriggerEnter(other);
      else if (phase == ContactPhase::Stay) c->onTriggerStay(other);
      else c->onTriggerExit(other);
    } else {
      if (phase == ContactPhase::Enter) c->onCollisionEnter(*collision);
      else if (phase == ContactPhase::Stay) c->onCollisionStay(*collision);
      else c->onCollisionExit(*collision);
    }
  };
  for (int i = 0; i < n; ++i) call(receivers[i]);
  for (const auto& h : more) call(h);
}

// ==== Joints

void PhysicsSystem::dropJointsOf(Rigidbody& rb) {
  for (Joint* j : joints_)
    if (j->constraint_ && (j->builtA_ == &rb || j->builtB_ == &rb)) {
      world_->bullet().removeConstraint(j->constraint_.get());
      j->constraint_.reset();
      j->builtA_ = j->builtB_ = nullptr;
      // The joint itself stays registered, and the flags have it built again once its bodies are
      // back.
      jointsDirty_ = true;
      structureDirty_ = true;
    }
}

void PhysicsSystem::buildJoints() {
  jointsDirty_ = false;
  for (Joint* j : joints_) {
    // Joints that are already built are left alone. One that cannot be built now is passed over
    // and tried again the next time joints are marked dirty.
    if (j->constraint_) continue;
    Rigidbody* a = j->getComponent<Rigidbody>();
    if (!a || a->id_ == 0 || !a->body_->getBroadphaseHandle()) continue;
    Rigidbody* b = j->connectedBody.get();
    // No connected body means the joint is fixed to the world. A connected body that is not in the
    // world yet makes the joint wait instead.
    if (b && (b->id_ == 0 || !b->body_->getBroadphaseHandle())) continue;
    if (b == a) {
      logf("{} on \"{}\": connected to its own body; left out", j->typeName(), j->name());
      continue;
    }
    Transform& t = j->transform();
    Vec3 pivot = t.transformPoint(j->anchor);
    Vec3 axis = t.transformDirection(j->localAxis()).normalized();
    // The squared length is about 1 for a usable axis and 0 for a zero one, so 0.5 tells them
    // apart.
    if (axis.sqrLength() < 0.5f) axis = Vec3(1, 0, 0);
    // The joint frame turns +z onto the axis (Bullet's hinge turns about its frames' z).
    btTransform frame(shortestArcQuat(btVector3(0, 0, 1), toBt(axis)), toBt(pivot));
    // For an axis opposite to +z the shortest turn is not defined, as any sideways axis would do.
    // A half turn about x takes +z to -z.
    if (btVector3(0, 0, 1).dot(toBt(axis)) < -0.9999f) frame.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_PI));
    // The shared world frame is expressed in each body's own space. With an unrotated body at (5,
    // 0, 0) and the pivot at (6, 0, 0), the local pivot is (1, 0, 0). Without a second body the
    // world frame is used as it is.
    btTransform frameA = a->body_->getWorldTransform().inverse() * frame;
    btTransform frameB = b ? b->body_->getWorldTransform().inverse() * frame : frame;
    j->constraint_ = j->build(*a->body_, b ? b->body_.get() : nullptr, frameA, frameB);
    if (!j->constraint_) continue;
    j->builtA_ = a;
    j->builtB_ = b;
    // The true argument turns off collisions between the two joined bodies, which often overlap at
    // the joint.
    world_->bullet().addConstraint(j->constraint_.get(), true);
  }
}

// ==== Settings

void PhysicsSystem::setGravity(const Vec3& g) {
  // Bullet's own world setter passes the new gravity only to bodies that are awake, which is why
  // the loop below goes through every one.
  world_->setGravity(toBt(g));
  // Bodies that opted out keep zero; the rest get the new pull whether awake or not.
  for (Rigidbody* rb : bodies_)
    if (rb->body_) rb->applyGravitySetting();
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    logf("Physics.ignoreLayerCollision({}, {}): layers are 0 to 31", a, b);
    return;
  }
  // Pending changes are applied first, so objects are in the world with their present layers when
  // the rule changes.
  sync();
  world_->ignoreLayerCollision(a, b, ignore);
}

void PhysicsSystem::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  // Drops an earlier entry for this pair in either order, so a repeated call leaves no duplicate,
  // and clears out pairs whose collider is gone.
  std::erase_if(ignoredPairs_, [&](const auto& p) {
    return !p.first || !p.second || (p.first == &a && p.second == &b) || (p.first == &b && p.second == &a);
  });
  if (ignore) ignoredPairs_.emplace_back(Handle<Collider>(&a), Handle<Collider>(&b));
  sync();
  btCollisionObject* oa = objectOf(a);
  btCollisionObject* ob = objectOf(b);
  // Two colliders of one body share an object and cannot collide with each other, so there is
  // nothing to set. If either is not in the world yet, reapplyIgnores() applies the pair after it
  // is attached.
  if (oa && ob && oa != ob) world_->ignorePair(oa, ob, ignore);
}

bool PhysicsSystem::collisionIgnored(const Collider& a, const Collider& b) const {
  for (const auto& p : ignoredPairs_)
    if ((p.first == &a && p.second == &b) || (p.first == &b && p.second == &a)) return true;
  return false;
}

void PhysicsSystem::reapplyIgnores() {
  std::erase_if(ignoredPairs_, [](const auto& p) { return !p.first || !p.second; });
  for (const auto& p : ignoredPairs_) {
    btCollisionObject* oa = objectOf(*p.first);
    btCollisionObject* ob = objectOf(*p.second);
    if (oa && ob && oa != ob && !world_->pairIgnored(PhysicsWorld::idOf(oa), PhysicsWorld::idOf(ob)))
      world_->ignorePair(oa, ob, true);
  }
}

// ==== Queries

namespace {
struct QueryFilter {
  uint32_t mask;
  bool triggers;
  uint32_t skipBodyId;
  bool accepts(const btCollisionObject* o) const {
    // One bit per layer: an object on layer 5 passes if bit 5 of the mask, value 32, is set.
    if (!((mask >> (PhysicsWorld::layerOf(o) & 31)) & 1u)) return false;
    if (!triggers && isTriggerObject(o)) return false;
    if (skipBodyId != 0 && PhysicsWorld::bodyIdOf(o) == skipBodyId) return false;
    return true;
  }
};

int childOf(const btCollisionWorld::LocalRayResult& r) {
  // For compounds, Bullet's ray test reports the child number in the triangle index field. For
  // other shapes 0 is enough, since colliderOf() then ignores it.
  if (!r.m_collisionObject->getCollisionShape()->isCompound() || !r.m_localShapeInfo) return 0;
  return r.m_localShapeInfo->m_triangleIndex;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& a, const btVector3& b, QueryFilter f) : ClosestRayResultCallback(a, b), filter(f) {}
  // Replaces Bullet's group and mask test, so a query sees the layers in its own mask whatever the
  // collision rules between layers are.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet reports a hit only when it is nearer than the last one, so the child kept at the end
    // belongs to the closest hit.
    child = childOf(r);
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  QueryFilter filter;
  int child = 0;
};

struct AllRays : btCollisionWorld::RayResultCallback {
  struct Hit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 normal;
  };
  explicit AllRays(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_collisionObject, childOf(r), float(r.m_hitFraction), n});
    // Returning the unchanged fraction keeps the ray at full length; a smaller value would hide
    // the hits behind this one.
    return m_closestHitFraction;
  }
  QueryFilter filter;
  std::vector<Hit> hits;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* probe, QueryFilter f) : probe(probe), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may pass the probe on either side, so the other object and its child index are taken
    // from the opposite side.
    const bool first = w0->getCollisionObject() == probe;
    const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
    found.push_back({other, first ? index1 : index0});
    return 0;
  }
  const btCollisionObject* probe;
  QueryFilter filter;
  std::vector<std::pair<const btCollisionObject*, int>> found;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& a, const btVector3& b, const PhysicsWorld& w, const btCollisionObject* self,
                const btVector3& motion)
      : ClosestConvexResultCallback(a, b), world(w), self(self), motion(motion) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || isTriggerObject(o)) return false;
    // A mover without an object in the world has no layer or ignored pairs to check, so everything
    // except triggers can stop it.
    if (!self) return true;
    return world.layersCollide(PhysicsWorld::layerOf(self), PhysicsWorld::layerOf(o)) &&
           !world.pairIgnored(PhysicsWorld::idOf(self), PhysicsWorld::idOf(o));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the mover is leaving (or sliding along) do not stop it.
    if (n.dot(motion) >= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsWorld& world;
  const btCollisionObject* self;
  btVector3 motion;
};
}  // namespace

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, QueryTriggers q,
                            RaycastHit* hit, uint32_t skipBodyId) {
  Vec3 d = dir.normalized();
  // The negated comparison also turns away NaN, which a plain test for zero or less would let
  // through.
  if (d.sqrLength() == 0 || !(maxDistance > 0)) return false;
  sync();
  refreshAabbs();
  // The default distance is infinite, and the cap turns it into an end point that Bullet can work
  // with.
  float length = std::min(maxDistance, kLongestRay);
  btVector3 from = toBt(origin), to = toBt(origin + d * length);
  ClosestRay cb(from, to, QueryFilter{mask, hitsTriggers(q, queriesHitTriggers), skipBodyId});
  world_->bullet().rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    Collider* c = colliderOf(cb.m_collisionObject, cb.child);
    hit->point = toNg(cb.m_hitPointWorld);
    hit->normal = toNg(cb.m_hitNormalWorld.normalized());
    // Bullet gives the hit as a fraction of the ray: 0.25 of a ray 40 long is a distance of 10.
    hit->distance = cb.m_closestHitFraction * length;
    hit->collider = Handle<Collider>(c);
    hit->rigidbody = Handle<Rigidbody>(c ? c->attachedRigidbody() : nullptr);
  }
  return true;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                                                  QueryTriggers q) {
  std::vector<RaycastHit> out;
  Vec3 d = dir.normalized();
  if (d.sqrLength() == 0 || !(maxDistance > 0)) return out;
  sync();
  refreshAabbs();
  float length = std::min(maxDistance, kLongestRay);
  btVector3 from = toBt(origin), to = toBt(origin + d * length);
  AllRays cb(QueryFilter{mask, hitsTriggers(q, queriesHitTriggers), 0});
  world_->bullet().rayTest(from, to, cb);
  // Bullet reports hits in no useful order. Sorting them by fraction also means that the first hit
  // kept for a collider below is its nearest.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
  for (const AllRays::Hit& h : cb.hits) {
    Collider* c = colliderOf(h.object, h.child);
    // One hit per collider (a triangle mesh reports every triangle it crosses): the nearest.
    bool seen = false;
    for (const RaycastHit& r : out) seen |= r.collider.get() == c;
    if (seen) continue;
    RaycastHit r;
    r.distance = h.fraction * length;
    r.point = origin + d * r.distance;
    r.normal = toNg(h.normal.normalized());
    r.collider = Handle<Collider>(c);
    r.rigidbody = Handle<Rigidbody>(c ? c->attachedRigidbody() : nullptr);
    out.push_back(r);
  }
  return out;
}

std::vector<Collider*> PhysicsSystem::overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                              QueryTriggers q) {
  sync();
  refreshAabbs();
  // A temporary object that is never added to the world; contactTest() needs only its shape and
  // pose.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback cb(&probe, QueryFilter{mask, hitsTriggers(q, queriesHitTriggers), 0});
  world_->bullet().contactTest(&probe, cb);
  std::vector<Collider*> out;
  for (const auto& [o, child] : cb.found) {
    Collider* c = colliderOf(o, child);
    // One collider can give several contact points, so it is added only the first time.
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// Returns how much of the way is free, from 0 to 1; with no hit it is 1 and normal is left
// untouched. Unlike the other queries it does not sync, so it works on the world as last synced.
float PhysicsSystem::sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                           const Collider& mover, const btVector3& motion, btVector3& normal) {
  refreshAabbs();
  const btCollisionObject* self = mover.object_ && mover.object_->getBroadphaseHandle() ? mover.object_.get() : nullptr;
  SweepCallback cb(from.getOrigin(), to.getOrigin(), *world_, self, motion);
  world_->bullet().convexSweepTest(&shape, from, to, cb);
  if (!cb.hasHit()) return 1.0f;
  normal = cb.m_hitNormalWorld.normalized();
  return cb.m_closestHitFraction;
}

}  // namespace ng
