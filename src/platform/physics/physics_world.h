#pragma once
// One Bullet dynamics world with this engine's rules on top of it:
//   - a 32 x 32 layer collision matrix and ignores of single pairs, both decided in the broadphase
//   - the manifolds that hold points, in a repeatable order, for contact bookkeeping
//   - gravity that reaches sleeping bodies too
// Build a fresh world for every run that must repeat bit for bit: a used world keeps caches (pair
// caches, warm-started impulses) that make a reset run diverge.
//
// Every collision object added here carries three numbers in its user indices:
//   userIndex  the layer (0..31)
//   userIndex2 its id, handed out by nextId() in creation order
//   userIndex3 the id of the body it moves with (0: static scenery); two objects of one body never touch
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>

namespace ng {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  const btDiscreteDynamicsWorld& bullet() const { return *world_; }

  uint32_t nextId() { return nextId_++; }

  // ---- Objects. The world does not own them.
  void addBody(btRigidBody* body, int layer, uint32_t id, uint32_t bodyId);
  void addObject(btCollisionObject* object, int layer, uint32_t id, uint32_t bodyId);
  void remove(btCollisionObject* object);
  void setLayer(btCollisionObject* object, int layer);
  // Re-runs the broadphase test of one object (after its filter inputs changed).
  void refilter(btCollisionObject* object);

  static int layerOf(const btCollisionObject* o) { return o->getUserIndex(); }
  static uint32_t idOf(const btCollisionObject* o) { return static_cast<uint32_t>(o->getUserIndex2()); }
  static uint32_t bodyIdOf(const btCollisionObject* o) { return static_cast<uint32_t>(o->getUserIndex3()); }

  // ---- Filtering.
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersCollide(int a, int b) const { return (collideMask_[a & 31] >> (b & 31)) & 1u; }
  uint32_t collisionMaskOf(int layer) const { return collideMask_[layer & 31]; }
  // Refilters both objects, so a pair that touches now stops (or starts) at the next step.
  void ignorePair(btCollisionObject* a, btCollisionObject* b, bool ignore);
  bool pairIgnored(uint32_t idA, uint32_t idB) const;
  // The whole broadphase rule: may these two objects touch at all?
  bool mayTouch(const btCollisionObject* a, const btCollisionObject* b) const;

  // ---- Gravity.
  void setGravity(const btVector3& g);
  btVector3 gravity() const { return gravity_; }
  static btVector3 defaultGravity() { return btVector3(0, -9.81f, 0); }

  // ---- Stepping: exactly one step of dt seconds.
  void step(float dt);
  uint64_t stepCount() const { return steps_; }

  // Calls fn(const btPersistentManifold&) for every manifold that holds contact points, in the
  // dispatcher's order (repeatable for a world built the same way).
  template <typename Fn>
  void forEachTouchingManifold(Fn&& fn) const {
    btDispatcher* d = world_->getDispatcher();
    const int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      if (m->getNumContacts() > 0) fn(*m);
    }
  }

 private:
  struct Filter;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<Filter> filter_;
  std::array<uint32_t, 32> collideMask_;
  std::unordered_set<uint64_t> ignoredPairs_;
  btVector3 gravity_ = defaultGravity();
  uint32_t nextId_ = 1;
  uint64_t steps_ = 0;
};

}  // namespace ng
