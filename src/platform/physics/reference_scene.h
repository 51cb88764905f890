#pragma once
// A scripted scene of 30 bodies on a floor and a ramp, with kicks at fixed steps. It is the yardstick for
// repeatability (its state hash after 600 steps is pinned) and for the cost of this physics layer against
// stepping the same scene in raw Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace ng {
class Rigidbody;
}

namespace ng::reference_scene {

enum class Shape { Box, Sphere, Capsule };

struct BodySpec {
  Shape shape;
  // Box: half extents. Sphere: x is the radius. Capsule (along y): x is the radius, y the full height.
  btVector3 size;
  btVector3 position;
  btQuaternion rotation;
  float mass;
};

struct StaticSpec {
  btVector3 halfExtents;
  btVector3 position;
  btQuaternion rotation;
};

struct Kick {
  int step;  // applied before this step runs
  int body;
  btVector3 impulse;
};

constexpr int kSteps = 600;
constexpr float kStep = 0.02f;
constexpr float kFriction = 0.6f;
constexpr float kLinearDamping = 0.0f;
constexpr float kAngularDamping = 0.05f;

const std::vector<BodySpec>& bodies();
const std::vector<StaticSpec>& scenery();
const std::vector<Kick>& kicks();

// FNV-1a over the raw bits of position, rotation, linear and angular velocity of each body in order.
class StateHash {
 public:
  void add(const btTransform& pose, const btVector3& linear, const btVector3& angular);
  uint64_t value() const { return h_; }

 private:
  void addFloat(float f);
  uint64_t h_ = 1469598103934665603ull;
};

// The scene in plain Bullet: no layer of ours in between.
class RawScene {
 public:
  RawScene();
  ~RawScene();
  // Runs step `index` (0-based): its kicks, then one world step.
  void step(int index);
  void run(int steps) {
    for (int i = 0; i < steps; ++i) step(i);
  }
  uint64_t stateHash() const;
  btRigidBody& body(int i) { return *bodies_[i]; }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  btDiscreteDynamicsWorld& world() { return *world_; }

 private:
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

class Driver final : public Component {
 public:
  std::vector<Handle<Rigidbody>> bodies;  // in the order the scene describes them
  int steps = 0;
  float fastest = 0;  // the highest speed seen among the watched bodies
  void onPhysicsStep() override;
};

// The same scene as scene objects with this engine's components, for the running engine. The returned
// driver applies the kicks from its physics-step hook and reads a few bodies back, as game code would.
Driver* buildObjects();

}  // namespace ng::reference_scene
