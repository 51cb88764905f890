#pragma once
// A wheel for cars: a suspension ray down the object's -up from `center`, a spring and damper, and a tyre
// that turns motor and brake torque into force at the contact. It pushes the Rigidbody above it.
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"

namespace ng {

class Rigidbody;

struct JointSpring {
  float spring = 35000.0f;      // N per metre
  float damper = 4500.0f;       // N per metre per second
  float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0;          // suspension force, N
  float forwardSlip = 0;    // wheel surface speed minus ground speed along the tyre, m/s
  float sidewaysSlip = 0;   // ground speed across the tyre, m/s
  Handle<Collider> collider;
};

class WheelCollider final : public Component {
 public:
  Vec3 center;
  float radius = 0.5f;
  float mass = 20.0f;
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  float forwardStiffness = 1.0f;   // grip along the tyre, times the suspension force
  float sidewaysStiffness = 1.0f;  // grip across the tyre
  float motorTorque = 0;           // N m, positive drives forward
  float brakeTorque = 0;           // N m
  float steerAngle = 0;            // degrees about the object's up

  float rpm() const { return angularVelocity_ * 60.0f / (2.0f * mathf::PI); }
  bool isGrounded() const { return grounded_; }
  bool getGroundHit(WheelHit& hit) const;
  // The wheel's centre and rotation as drawn: down the travel, turned by steering and spin.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  Bounds bounds() const;
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

  // One physics step: casts the suspension ray and adds the forces to the body (PhysicsSystem calls it).
  void simulate(float dt);

 private:
  bool grounded_ = false;
  WheelHit hit_;
  float travel_ = 0;  // current suspension length, 0..suspensionDistance
  float angularVelocity_ = 0;  // rad/s
  float spinAngle_ = 0;        // degrees
  bool registered_ = false;
};

}  // namespace ng
