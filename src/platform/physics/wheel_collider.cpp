/*
 * Models a wheel as one ray per physics step and turns what it hits into forces on the Rigidbody
 * it is attached to. simulate() gets the suspension length from the ray and the spring load from
 * that length, then limits drive, brake and cornering force by the load. It leaves contact, travel
 * and spin behind for the pose, hit and rpm queries. The forces are only queued on the body, so
 * simulate() must run before the body applies its pending forces if they are to act in the same
 * step.
 */
#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"

namespace ng {

// Searched on each call, so a wheel moved under another body finds it.
Rigidbody* WheelCollider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }

void WheelCollider::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::current()) {
    s->add(*this);
    // Remembers that add() really happened; enabling without a system leaves nothing to remove.
    registered_ = true;
  }
}

void WheelCollider::onDisable() {
  if (!registered_) return;
  registered_ = false;
  grounded_ = false;
  if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  Transform& t = transform();
  Vec3 up = t.up();
  position = t.transformPoint(center) - up * (grounded_ ? travel_ : suspensionDistance);
  // Read from the right: spin about the wheel's own axle, then the object's rotation, then
  // steering about its up.
  rotation = Quat::angleAxis(steerAngle, up) * t.rotation() * Quat::angleAxis(spinAngle_, Vec3::right());
}

Bounds WheelCollider::bounds() const {
  Vec3 p;
  Quat q;
  getWorldPose(p, q);
  return Bounds{p, Vec3(radius, radius, radius)};
}

void WheelCollider::simulate(float dt) {
  Rigidbody* rb = attachedRigidbody();
  PhysicsSystem* s = PhysicsSystem::current();
  // The dt test also protects the divisions by dt below.
  if (!rb || !rb->inWorld() || rb->isKinematic() || !s || dt <= 0) {
    grounded_ = false;
    return;
  }
  Transform& t = transform();
  const Vec3 up = t.up();
  const Vec3 origin = t.transformPoint(center);
  const float reach = suspensionDistance + radius;
  // A solid disc, m r² / 2: 2.5 for the default 20 kg and 0.5 m. The floor keeps the divisions
  // finite.
  const float inertia = std::max(1e-3f, 0.5f * mass * radius * radius);

  RaycastHit ray;
  if (!s->raycast(origin, -up, reach, Layers::kEverything, QueryTriggers::Ignore, &ray, rb->physicsId())) {
    // In the air the wheel spins up under the motor and is slowed by the brake.
    grounded_ = false;
    travel_ = suspensionDistance;
    angularVelocity_ += motorTorque / inertia * dt;
    float brake = brakeTorque / inertia * dt;
    // The brake stops the wheel but never reverses it: with brake 3, speed 2 becomes 0 and -5
    // becomes -2.
    angularVelocity_ = std::fabs(angularVelocity_) <= brake ? 0.0f : angularVelocity_ - std::copysign(brake, angularVelocity_);
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * mathf::RAD2DEG, 360.0f);
    return;
  }

  const float length = mathf::clamp(ray.distance - radius, 0.0f, suspensionDistance);
  // On landing the last length counts as full extension, so the damper resists the first contact.
  const float previous = grounded_ ? travel_ : suspensionDistance;
  travel_ = length;
  grounded_ = true;

  // The spring's zero point sits at targetPosition along the travel; it only ever pushes.
  const float rest = suspensionDistance * (1.0f - suspensionSpring.targetPosition);
  const float compressionSpeed = (previous - length) / dt;
  // At length 0.10 and rest 0.15 the default spring gives 35000 * 0.05 = 1750 N. The lower bound
  // stops the damper from pulling the body down on rebound.
  const float load = std::max(0.0f, suspensionSpring.spring * (rest - length) + suspensionSpring.damper * compressionSpeed);
  rb->addForceAtPosition(up * load, ray.point);

  // Tyre frame on the ground: forward turned by steering, sideways to its right.
  Vec3 n = ray.normal;
  Vec3 fwd = Quat::angleAxis(steerAngle, up) * t.forward();
  // Flattened onto the ground plane, so tyre forces do not lift or press the car on a slope.
  fwd = (fwd - n * dot(fwd, n)).normalized();
  Vec3 side = cross(n, fwd);
  // Queued forces do not show in this velocity, so the order in which a car's wheels are simulated
  // does not matter.
  Vec3 v = rb->pointVelocity(ray.point);
  float vLong = dot(v, fwd), vLat = dot(v, side);

  // The share of the body this wheel carries decides how hard it must pull to stop a slip in one step.
  const int wheels = std::max(1, s->wheelsOn(*rb));
  const float share = rb->mass() / float(wheels);
  const float gripLong = forwardStiffness * load, gripLat = sidewaysStiffness * load;
  const float drive = motorTorque / radius;
  const float brakeMax = brakeTorque / radius;
  // Aims to remove half the speed per step: a 300 kg share at 2 m/s and 0.02 s asks for 15000 N,
  // then the brake's own limit applies.
  const float brake = mathf::clamp(-vLong * share / dt * 0.5f, -brakeMax, brakeMax);
  const float wantLong = drive + brake;
  const float wantLat = -vLat * share / dt * 0.5f;
  // Grip grows with load, so a wheel carrying nothing gives no force.
  const float longForce = mathf::clamp(wantLong, -gripLong, gripLong);
  const float latForce = mathf::clamp(wantLat, -gripLat, gripLat);
  rb->addForceAtPosition(fwd * longForce + side * latForce, ray.point);

  // On the ground the wheel follows the body's speed: 10 m/s at radius 0.5 is 20 rad/s.
  angularVelocity_ = vLong / radius;
  spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * mathf::RAD2DEG, 360.0f);

  hit_.point = ray.point;
  hit_.normal = n;
  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  hit_.force = load;
  // Force beyond the grip, as speed: 600 N over on 300 kg for 0.02 s gives 0.04 m/s.
  hit_.forwardSlip = gripLong > 0 && std::fabs(wantLong) > gripLong ? (wantLong - longForce) / share * dt : 0.0f;
  hit_.sidewaysSlip = vLat;
  hit_.collider = ray.collider;
}

NG_STRUCT(JointSpring) {
  s.field("spring", &JointSpring::spring);
  s.field("damper", &JointSpring::damper);
  s.field("targetPosition", &JointSpring::targetPosition);
}

NG_COMPONENT(WheelCollider) {
  t.field("center", &WheelCollider::center);
  t.field("radius", &WheelCollider::radius);
  t.field("mass", &WheelCollider::mass);
  t.field("suspensionDistance", &WheelCollider::suspensionDistance);
  t.field("suspensionSpring", &WheelCollider::suspensionSpring);
  t.field("forwardStiffness", &WheelCollider::forwardStiffness);
  t.field("sidewaysStiffness", &WheelCollider::sidewaysStiffness);
  t.field("motorTorque", &WheelCollider::motorTorque);
  t.field("brakeTorque", &WheelCollider::brakeTorque);
  t.field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace ng
