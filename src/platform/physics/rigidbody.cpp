/*
 * Holds a body's settings, velocities and queued forces as game code writes them, and carries them
 * into a Bullet body. Setters store their value first and touch body_ only if it exists, so they
 * also work before the body is built. Forces and move targets gather in members until
 * applyPending() turns them into a pose and velocities for one step. The Bullet body's origin is
 * the centre of mass, not the object's origin, so the two pose conversions shift by comOffset_ in
 * opposite directions. A non-zero id_ means the physics system knows this body, and changes of
 * mass or centre are handed to it.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/explosion.h"
#include "platform/physics/physics_system.h"

namespace ng {

namespace {
// Keeps the inverse mass finite (1e7 at most); Bullet would take a mass of 0 to mean a body that
// cannot move.
constexpr float kMinMass = 1e-7f;
}

Rigidbody::Rigidbody() { link_.body = this; }

// The system may already be gone when a component dies, hence the test of current() as well as
// id_.
Rigidbody::~Rigidbody() {
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

void Rigidbody::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::current())
    s->add(*this);
  else
    logf("Rigidbody on \"{}\": no physics system in this engine, so it does not move", name());
}

void Rigidbody::onDisable() {
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

void Rigidbody::onDestroy() { onDisable(); }

// ==== Settings

void Rigidbody::setMass(float m) {
  // Written as a negation so that NaN, which fails every comparison, ends up at the minimum too.
  if (!(m > 0)) {
    logf("Rigidbody on \"{}\": setMass({}) is not positive; using {}", name(), m, kMinMass);
    m = kMinMass;
  }
  if (mass_ == m) return;
  mass_ = m;
  // Inertia depends on mass and localInertia_ is not recomputed here, so the system is told
  // instead of calling applyMassProperties() directly.
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->changed(*this);
}

void Rigidbody::setDrag(float d) {
  // Negative values and NaN both become 0 with the arguments in this order.
  drag_ = std::max(0.0f, d);
  // No step has length -1, so the next applyPending() on a dynamic body works out Bullet's damping
  // again.
  dampingStep_ = -1;
}

void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  dampingStep_ = -1;
}

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (body_) applyGravitySetting();
}

void Rigidbody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  // A target queued as a push by a kinematic body must not turn into a jump of a dynamic one, or
  // the reverse.
  hasMoveTarget_ = false;
  if (!body_) return;
  // Switched in place: the pose stays, the body stops; made dynamic it starts from rest.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  // Bullet derives a kinematic body's velocity from the gap between this pose and the current one;
  // making them equal leaves no false motion.
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
  body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  // applyPending() leaves forces on a kinematic body in the queue, so without this they would all
  // hit at once when it turns dynamic.
  force_ = accel_ = impulse_ = velocityChange_ = btVector3(0, 0, 0);
  torque_ = angAccel_ = angImpulse_ = angVelocityChange_ = btVector3(0, 0, 0);
  hasPending_ = false;
  // Mass comes first because Bullet's setGravity() converts the acceleration to a force with the
  // mass the body has at that moment.
  applyMassProperties();
  applyGravitySetting();
}

// Only stored. A body already spinning faster is slowed when applyPending() next rewrites its
// velocities; a limit of 0 stops all spin.
void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

void Rigidbody::setConstraints(int c) {
  // Drops bits that name no axis: 129 becomes 0, 130 becomes 2 (FreezePositionX).
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  if (body_) applyConstraintsAndCcd();
}

void Rigidbody::setCollisionDetection(CollisionDetection mode) {
  ccd_ = mode;
  if (body_) applyConstraintsAndCcd();
}

Vec3 Rigidbody::centerOfMass() const { return comSet_ ? comLocal_ : comOffset_; }

void Rigidbody::setCenterOfMass(const Vec3& c) {
  comSet_ = true;
  comLocal_ = c;
  // comOffset_ stays as it is here because the present Bullet body is built around it; the system
  // is told that the centre has changed.
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->changed(*this);
}

void Rigidbody::resetCenterOfMass() {
  comSet_ = false;
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->changed(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // From the transform: it matches the body after every step and already holds any move by game code.
  return transform().position() + transform().rotation() * centerOfMass();
}

// One factor per axis, 0 for frozen and 1 for free: constraints 10 (X and Z) give (0, 1, 0).
btVector3 Rigidbody::linearFactor() const {
  return btVector3((constraints_ & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                   (constraints_ & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                   (constraints_ & RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}

// These multiply world-space angular velocity, so the frozen axes are the world's and do not turn
// with the body.
btVector3 Rigidbody::angularFactor() const {
  return btVector3((constraints_ & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                   (constraints_ & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                   (constraints_ & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

void Rigidbody::applyMassProperties() {
  // Read before setMassProps(), which changes the static flag itself; both branches build the new
  // flags from this copy.
  int flags = body_->getCollisionFlags();
  if (kinematic_) {
    body_->setMassProps(0, btVector3(0, 0, 0));
    // setMassProps(0) marks the body static, which would take it out of the moving set.
    body_->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body must not fall asleep, as it moves by its targets and not by forces.
    body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->setMassProps(mass_, localInertia_);
    body_->setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    // Bullet's setActivationState() is ignored once deactivation is disabled, so leaving that
    // state has to be forced, or the body could never sleep again.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
  }
  // Refreshes the world-space inverse inertia that applyPending() multiplies torques by.
  body_->updateInertiaTensor();
}

void Rigidbody::applyGravitySetting() {
  PhysicsSystem* s = PhysicsSystem::current();
  btVector3 g = s ? s->world().gravity() : btVector3(0, -9.81f, 0);
  // The world's gravity setter leaves these flagged bodies alone; the system sets every body itself.
  body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body_->setGravity(useGravity_ && !kinematic_ ? g : btVector3(0, 0, 0));
  // The flag stays only on bodies without gravity, so a later change of the world's gravity cannot
  // give them weight.
  if (useGravity_ && !kinematic_) body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  // A sleeping body would otherwise hang in place after gravity is switched on.
  if (!kinematic_) body_->activate(true);
}

void Rigidbody::applyConstraintsAndCcd() {
  body_->setLinearFactor(linearFactor());
  body_->setAngularFactor(angularFactor());
  if (ccd_ == CollisionDetection::Continuous && body_->getCollisionShape()) {
    btVector3 lo, hi;
    // In the identity pose the box gives the shape's own size, independent of where the body is.
    body_->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    float smallest = std::max(1e-3f, std::min({size.x(), size.y(), size.z()}));
    // Bullet sweeps a small sphere once a step moves the body farther than the threshold. With a
    // smallest side of 0.2 the threshold is 0.1, passed above 5 m/s at a 0.02 s step, and the
    // sphere's radius is 0.04.
    body_->setCcdMotionThreshold(smallest * 0.5f);
    body_->setCcdSweptSphereRadius(smallest * 0.2f);
  } else {
    // A zero threshold switches the sweep off.
    body_->setCcdMotionThreshold(0);
    body_->setCcdSweptSphereRadius(0);
  }
}

// ==== Velocities and pose

Vec3 Rigidbody::velocity() const { return body_ ? toNg(body_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  // A kinematic body gets its velocity from its moves, so a written one is ignored.
  if (kinematic_) return;
  body_->setLinearVelocity(toBt(v) * linearFactor());
  // Writing zero does not wake a sleeping body, so code that does so each frame lets it rest.
  if (v.sqrLength() > 0) body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ ? toNg(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (!body_) {
    pendingAngularVelocity_ = w;
    return;
  }
  if (kinematic_) return;
  btVector3 v = toBt(w) * angularFactor();
  // Scales the whole vector to keep the axis: (6, 8, 0) with a limit of 7 becomes (4.2, 5.6, 0).
  // The limit is never negative, so a zero vector never reaches the division.
  if (v.length() > maxAngularVelocity_) v *= maxAngularVelocity_ / v.length();
  body_->setAngularVelocity(v);
  if (w.sqrLength() > 0) body_->activate(true);
}

Vec3 Rigidbody::pointVelocity(const Vec3& p) const {
  if (!body_) return pendingVelocity_;
  // Bullet returns v + w x r; r is the offset from the centre of mass in world axes, despite the
  // name of the call.
  return toNg(body_->getVelocityInLocalPoint(toBt(p - worldCenterOfMass())));
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::movePosition(const Vec3& p) {
  // The first of the two move calls fills in the other half from the current pose. Once a target
  // exists each call replaces only its own half, so they combine in either order.
  if (!hasMoveTarget_) moveRot_ = transform().rotation();
  hasMoveTarget_ = true;
  movePos_ = p;
}

void Rigidbody::moveRotation(const Quat& q) {
  if (!hasMoveTarget_) movePos_ = transform().position();
  hasMoveTarget_ = true;
  moveRot_ = q;
}

void Rigidbody::sleep() {
  if (body_ && !kinematic_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Queued forces are kept, so the next applyPending() wakes the body again if there are some.
    body_->forceActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::wakeUp() {
  if (body_ && !kinematic_) body_->activate(true);
}

bool Rigidbody::isSleeping() const { return body_ && !kinematic_ && !body_->isActive(); }

btTransform Rigidbody::bodyPoseFromObject() const {
  Vec3 p = transform().position();
  Quat q = transform().rotation();
  // With comOffset_ (0, 0.5, 0), an unrotated object at (1, 2, 3) has its body at (1, 2.5, 3);
  // writeObjectPose() subtracts the same offset.
  return btTransform(toBt(q), toBt(p + q * comOffset_));
}

void Rigidbody::writeObjectPose() {
  const btTransform& t = body_->getWorldTransform();
  Quat q = toNg(t.getRotation());
  transform().setPositionAndRotation(toNg(t.getOrigin()) - q * comOffset_, q);
}

// ==== Forces

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  // Sums are kept per mode because step length and mass come in only at applyPending(); a
  // setMass() before then still counts.
  btVector3 v = toBt(f);
  switch (mode) {
    case ForceMode::Force: force_ += v; break;
    case ForceMode::Acceleration: accel_ += v; break;
    case ForceMode::Impulse: impulse_ += v; break;
    case ForceMode::VelocityChange: velocityChange_ += v; break;
  }
  hasPending_ = true;
}

void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(transform().rotation() * f, mode); }

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  btVector3 v = toBt(t);
  switch (mode) {
    case ForceMode::Force: torque_ += v; break;
    case ForceMode::Acceleration: angAccel_ += v; break;
    case ForceMode::Impulse: angImpulse_ += v; break;
    case ForceMode::VelocityChange: angVelocityChange_ += v; break;
  }
  hasPending_ = true;
}

void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) { addTorque(transform().rotation() * t, mode); }

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  addForce(f, mode);
  // Torque is r x F: 10 N up, 2 m along x from the centre, gives 20 N m about z. In the two modes
  // that ignore mass, the product is used as angular acceleration or velocity change, without
  // inertia.
  addTorque(cross(worldPoint - worldCenterOfMass(), f), mode);
}

void Rigidbody::addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier, ForceMode mode) {
  btVector3 f = explosionForce(force, toBt(centre), radius, upwardsModifier, toBt(worldCenterOfMass()));
  // A zero force is not queued, since that would wake a body the explosion does not reach.
  if (!f.isZero()) addForce(toNg(f), mode);
}

void Rigidbody::applyPending(float dt) {
  movedThisStep_ = false;
  if (hasMoveTarget_) {
    // A target serves one step only.
    hasMoveTarget_ = false;
    movedThisStep_ = true;
    btTransform target(toBt(moveRot_), toBt(movePos_ + moveRot_ * comOffset_));
    body_->setWorldTransform(target);
    // A kinematic body keeps its last pose as the start of the move, so Bullet gives it the velocity
    // that pushes what is in the way; a dynamic one is simply placed.
    if (!kinematic_) {
      body_->setInterpolationWorldTransform(target);
      body_->activate(true);
    }
  }
  if (kinematic_) return;
  // Bullet's damping depends on the step length, so it is recomputed only when that or a drag
  // value changes.
  if (dampingStep_ != dt) {
    dampingStep_ = dt;
    // Drag as velocity *= 1 / (1 + dt drag) per step, in Bullet's form velocity *= (1 - d)^dt.
    auto toBullet = [dt](float drag) { return drag <= 0 ? 0.0f : 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt); };
    // Drag 1 at 0.02 s means a factor of 0.9804 per step, which gives d of about 0.63.
    body_->setDamping(toBullet(drag_), toBullet(angularDrag_));
  }
  // Writing velocities to a resting body is pointless, so it is left asleep.
  if (!hasPending_ && !body_->isActive()) return;
  btVector3 v = body_->getLinearVelocity();
  btVector3 w = body_->getAngularVelocity();
  if (hasPending_) {
    const float invMass = 1.0f / mass_;
    // At mass 2 and dt 0.02, a Force of 10 adds 0.1 m/s and an Impulse of 10 adds 5 m/s.
    v += (force_ * invMass + accel_) * dt + impulse_ * invMass + velocityChange_;
    w += body_->getInvInertiaTensorWorld() * (torque_ * dt + angImpulse_) + angAccel_ * dt + angVelocityChange_;
    force_ = accel_ = impulse_ = velocityChange_ = btVector3(0, 0, 0);
    torque_ = angAccel_ = angImpulse_ = angVelocityChange_ = btVector3(0, 0, 0);
    hasPending_ = false;
    body_->activate(true);
  }
  // Applied to the total, so speed gained along a frozen axis by other means is removed too.
  if (constraints_ != 0) {
    v *= linearFactor();
    w *= angularFactor();
  }
  float wl = w.length();
  if (wl > maxAngularVelocity_) w *= maxAngularVelocity_ / wl;
  body_->setLinearVelocity(v);
  body_->setAngularVelocity(w);
  preStepLinear_ = v;
  preStepAngular_ = w;
}

// ==== Registration

NG_COMPONENT(Rigidbody) {
  // Access by name goes through the setters, so it gets the same clamping and the same updates of
  // the Bullet body.
  t.property("mass", &Rigidbody::mass, &Rigidbody::setMass);
  t.property("drag", &Rigidbody::drag, &Rigidbody::setDrag);
  t.property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag);
  t.property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity);
  t.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
  t.property("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::setMaxAngularVelocity);
  t.property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass);
  t.property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints);
  t.property("collisionDetection", &Rigidbody::collisionDetectionInt, &Rigidbody::setCollisionDetectionInt);
  t.property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
  t.property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
  t.op("WakeUp", &Rigidbody::wakeUpOp);
  t.op("Sleep", &Rigidbody::sleepOp);
}

}  // namespace ng
