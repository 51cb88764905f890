/*
 * Registers joints with the physics system and builds their Bullet constraints. Enabling adds the
 * joint, while disabling, destroying or destruction removes it if registered_ is set. build()
 * receives ready frames and a second body that is null when the joint holds to the world.
 */
#include "platform/physics/joints.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace ng {

Joint::~Joint() {
  if (registered_)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

void Joint::onEnable() {
  // This is a warning, not a refusal: the joint is registered anyway.
  if (!getComponent<Rigidbody>()) logf("{} on \"{}\": needs a Rigidbody on its object; it joins nothing until one is added", typeName(), name());
  if (PhysicsSystem* s = PhysicsSystem::current()) s->add(*this);
}

void Joint::onDisable() {
  if (registered_)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

void Joint::onDestroy() { onDisable(); }

std::unique_ptr<btTypedConstraint> FixedJoint::build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                     const btTransform& frameB) const {
  // This constructor needs two bodies, so Bullet's shared fixed body stands for the world.
  return std::make_unique<btFixedConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), frameA, frameB);
}

std::unique_ptr<btTypedConstraint> HingeJoint::build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                     const btTransform& frameB) const {
  std::unique_ptr<btHingeConstraint> h = b ? std::make_unique<btHingeConstraint>(a, *b, frameA, frameB)
                                           : std::make_unique<btHingeConstraint>(a, frameA);
  // Bullet wants radians, so 90 degrees goes in as about 1.571. The limits are copied into the
  // constraint at this point.
  if (useLimits) h->setLimit(limits.min * mathf::DEG2RAD, limits.max * mathf::DEG2RAD);
  return h;
}

float HingeJoint::angle() const {
  // The cast holds because build() above makes a btHingeConstraint for this class.
  auto* h = static_cast<btHingeConstraint*>(constraint());
  return h ? h->getHingeAngle() * mathf::RAD2DEG : 0.0f;
}

NG_STRUCT(JointLimits) {
  s.field("min", &JointLimits::min);
  s.field("max", &JointLimits::max);
}

// The derived joints inherit these fields and add their own.
NG_COMPONENT(Joint) {
  t.field("connectedBody", &Joint::connectedBody);
  t.field("anchor", &Joint::anchor);
}

NG_COMPONENT(FixedJoint) { t.inherit<Joint>(); }

NG_COMPONENT(HingeJoint) {
  t.inherit<Joint>();
  t.field("axis", &HingeJoint::axis);
  t.field("useLimits", &HingeJoint::useLimits);
  t.field("limits", &HingeJoint::limits);
}

}  // namespace ng
