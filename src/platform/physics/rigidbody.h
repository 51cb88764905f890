#pragma once
// A rigid body: mass, velocities, forces. Its shape is made of the colliders at or below its object.
// Game code may write velocities at any time; forces added outside a physics step are kept and applied
// inside the next one (Bullet itself would drop them).
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"

namespace ng {

enum class ForceMode {
  Force,          // dv = F dt / m
  Acceleration,   // dv = a dt
  Impulse,        // dv = J / m
  VelocityChange  // dv = v
};

namespace RigidbodyConstraints {
enum : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
}

enum class CollisionDetection { Discrete = 0, Continuous = 1 };

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float m);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return kinematic_; }
  // Switching keeps the pose; a body made dynamic again starts from rest.
  void setKinematic(bool on);

  // Metres per second and radians per second, in world space.
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float w);
  Vec3 pointVelocity(const Vec3& worldPoint) const;

  // Centre of mass in the object's local frame. Worked out from the colliders until set.
  Vec3 centerOfMass() const;
  void setCenterOfMass(const Vec3& c);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  int constraints() const { return constraints_; }
  void setConstraints(int c);
  CollisionDetection collisionDetection() const { return ccd_; }
  void setCollisionDetection(CollisionDetection mode);
  int collisionDetectionInt() const { return static_cast<int>(ccd_); }
  void setCollisionDetectionInt(int mode) { setCollisionDetection(static_cast<CollisionDetection>(mode)); }

  Vec3 position() const;
  Quat rotation() const;
  // Moves a kinematic body through space in the next step (it pushes what it meets); a dynamic body is
  // placed there.
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& q);

  void sleep();
  void wakeUp();
  bool isSleeping() const;

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Falls off linearly with distance from the centre and reaches nothing beyond the radius.
  void addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Operations by name.
  void wakeUpOp() { wakeUp(); }
  void sleepOp() { sleep(); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- For the physics system.
  btRigidBody* bulletBody() const { return body_.get(); }
  uint32_t physicsId() const { return id_; }
  bool inWorld() const { return id_ != 0; }

 private:
  friend class PhysicsSystem;
  void applyMassProperties();
  void applyConstraintsAndCcd();
  void applyGravitySetting();
  btTransform bodyPoseFromObject() const;
  void writeObjectPose();
  void applyPending(float dt);
  btVector3 linearFactor() const;
  btVector3 angularFactor() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  float maxAngularVelocity_ = 7.0f;
  int constraints_ = 0;
  CollisionDetection ccd_ = CollisionDetection::Discrete;
  bool comSet_ = false;
  Vec3 comLocal_;      // as set, or as worked out from the colliders
  Vec3 comOffset_;     // the one the Bullet body is built with (object frame, scaled)
  btVector3 localInertia_{1, 1, 1};

  // Velocities written before the body exists.
  Vec3 pendingVelocity_;
  Vec3 pendingAngularVelocity_;

  // Forces kept for the next step, by kind.
  btVector3 force_{0, 0, 0}, accel_{0, 0, 0}, impulse_{0, 0, 0}, velocityChange_{0, 0, 0};
  btVector3 torque_{0, 0, 0}, angAccel_{0, 0, 0}, angImpulse_{0, 0, 0}, angVelocityChange_{0, 0, 0};
  bool hasPending_ = false;
  bool hasMoveTarget_ = false;
  Vec3 movePos_;
  Quat moveRot_;
  bool moveRotSet_ = false;
  bool movedThisStep_ = false;

  uint32_t id_ = 0;
  bool shapeDirty_ = true;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCollisionShape> ownShape_;  // compound or empty shape; a single collider's own shape is used directly
  std::vector<Collider*> colliders_;            // solid colliders in compound child order
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
  float dampingStep_ = -1;
  btVector3 preStepLinear_{0, 0, 0}, preStepAngular_{0, 0, 0};
  int depth_ = 0;
  PhysicsLink link_;
};

}  // namespace ng
