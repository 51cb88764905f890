#pragma once
// The physics system: one world per engine, stepped once per physics step of the frame loop.
//
//   physicsStep(dt)   structure changes, transforms pushed to bodies, wheels, queued forces, one world
//                     step, poses written back, contacts gathered
//   deliverContacts() enter / stay / exit calls to the components of both objects, after the step, so
//                     handlers may destroy, move or disable anything
//
// A collider that leaves the world (disabled, destroyed, its object deactivated) ends its contacts at
// once: the exit calls run from its disable call, while it is still whole. When every body and collider
// is gone the world is rebuilt, so each scene run starts from a fresh world and repeats bit for bit.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace ng {

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  // The running engine's physics system, or nullptr.
  static PhysicsSystem* current();

  void physicsStep(float dt) override;
  void deliverContacts() override;
  void onSceneUnloading() override;
  void endFrame() override;
  void onQuit() override;

  PhysicsWorld& world() { return *world_; }

  // ---- Components report here.
  void add(Rigidbody& rb);
  void remove(Rigidbody& rb);
  void add(Collider& c);
  void remove(Collider& c);
  // Shape or material changed; endContacts when the trigger flag is about to flip.
  void changed(Collider& c, bool endContacts);
  void changed(Rigidbody& rb);  // centre of mass
  void add(WheelCollider& w);
  void remove(WheelCollider& w);
  void add(Joint& j);
  void remove(Joint& j);

  // ---- Settings and queries (Physics:: forwards here).
  void setGravity(const Vec3& g);
  Vec3 gravity() const { return toNg(world_->gravity()); }
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersCollide(int a, int b) const { return world_->layersCollide(a, b); }
  void ignoreCollision(Collider& a, Collider& b, bool ignore);
  bool collisionIgnored(const Collider& a, const Collider& b) const;
  bool queriesHitTriggers = true;

  // skipBodyId: leave out every Bullet object of that body (a wheel's own car).
  bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, QueryTriggers q, RaycastHit* hit,
               uint32_t skipBodyId = 0);
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                                     QueryTriggers q);
  std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask, QueryTriggers q);
  // A closest sweep of a convex shape for character controllers: hits solid colliders the mover collides
  // with, skipping itself. Returns the fraction (1 on a miss).
  float sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const Collider& mover,
              const btVector3& motion, btVector3& normal);

  // Brings structure, layers and transforms up to date (before a step and before queries).
  void sync();

  // Hash of every body's pose and velocities in the order they joined: for repeatability checks.
  uint64_t stateHash() const;
  size_t bodyCount() const { return bodies_.size(); }
  size_t colliderCount() const { return colliders_.size(); }
  size_t pendingEventCount() const { return events_.size(); }
  int wheelsOn(const Rigidbody& rb) const;

  Collider* colliderOf(const btCollisionObject* o, int childIndex) const;

 private:
  struct ContactRecord {
    std::vector<ContactPoint> points;  // normals toward the collider with the smaller id
    Vec3 impulse;                      // on that collider
    Vec3 relativeVelocity;             // the other's minus its own
  };
  struct Event {
    Handle<Collider> a, b;  // a has the smaller id
    ContactPhase phase;
    bool trigger;
    int record;
    bool cancelled = false;
  };

  void resetWorldIfEmpty();
  void syncStructure();
  void attach(Collider& c);
  void detachStandalone(Collider& c);
  void rebuildBody(Rigidbody& rb);
  void removeBodyFromWorld(Rigidbody& rb);
  void dropJointsOf(Rigidbody& rb);
  void buildJoints();
  void syncTransforms();
  void gatherContacts();
  void queueChanges(const std::vector<ContactChange>& changes, bool fromStep);
  // Ends every contact of a collider leaving the world; calls the exit hooks now unless told to queue.
  void endContactsOf(Collider& c, uint32_t id, bool deliverNow);
  // Cancels a waiting enter of this pair; true when there was one (its exit is then not reported either).
  bool cancelPendingEnter(const Collider* x, const Collider* y);
  void deliver(const Event& e, Collider& a, Collider& b);
  void callReceivers(Collider& self, Collider& other, ContactPhase phase, bool trigger, const Collision* collision);
  void refreshAabbs();
  void reapplyIgnores();
  Rigidbody* findBodyFor(Collider& c) const;
  btCollisionObject* objectOf(Collider& c) const;

  Engine& engine_;
  std::unique_ptr<PhysicsWorld> world_;
  ContactTracker tracker_;
  std::vector<Rigidbody*> bodies_;      // in the order they joined
  std::vector<Rigidbody*> pullOrder_;   // parents before children
  std::vector<Collider*> colliders_;    // in the order they joined
  std::vector<Collider*> byId_;         // id -> collider
  std::vector<WheelCollider*> wheels_;
  std::vector<Joint*> joints_;
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> ignoredPairs_;
  std::vector<ContactRecord> records_;
  int recordsUsed_ = 0;
  std::vector<Event> events_;
  std::vector<Event>* batch_ = nullptr;  // the events being delivered, for cancelling enters not yet heard
  size_t batchPos_ = 0;
  std::vector<ContactChange> changes_;
  bool structureDirty_ = true;
  bool jointsDirty_ = false;
  bool aabbsStale_ = false;
  bool quiet_ = false;  // scene unloading or quitting: no exit calls into objects being torn down
};

}  // namespace ng
