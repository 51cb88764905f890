#pragma once
// Joints between the Rigidbody on their object and a connected body (or the world when none).
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {

class Rigidbody;

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
};

class Joint : public Component {
 public:
  ~Joint() override;
  Handle<Rigidbody> connectedBody;
  Vec3 anchor;  // in the object's local space

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- For the physics system.
  virtual std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                   const btTransform& frameB) const = 0;
  btTypedConstraint* constraint() const { return constraint_.get(); }

 protected:
  // The axis the joint frames are built around, in the object's local space.
  virtual Vec3 localAxis() const { return Vec3(1, 0, 0); }

 private:
  friend class PhysicsSystem;
  std::unique_ptr<btTypedConstraint> constraint_;
  Rigidbody* builtA_ = nullptr;
  Rigidbody* builtB_ = nullptr;
  bool registered_ = false;
};

class FixedJoint final : public Joint {
 public:
  std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                           const btTransform& frameB) const override;
};

class HingeJoint final : public Joint {
 public:
  Vec3 axis{1, 0, 0};  // in the object's local space
  bool useLimits = false;
  JointLimits limits;
  // The current angle in degrees (0 until the joint is in the world).
  float angle() const;
  std::unique_ptr<btTypedConstraint> build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                           const btTransform& frameB) const override;

 protected:
  Vec3 localAxis() const override { return axis; }
};

}  // namespace ng
