/*
 * Moves hazards by a small step each frame, scaled by the frame time so that speed does not depend
 * on the frame rate. The turning components get their rates from their flags through setAngles()
 * before the first frame. Those with a single turning part then apply them through turn(), while
 * RotatingCannons does it itself because its two parts turn about different axes at different
 * speeds. SideRolling works without these helpers and keeps its heading in a field between frames.
 */
#include "content/Movers.h"

#include "platform/core/registry.h"
#include "platform/core/time.h"

NG_COMPONENT(HammerCannons) {
  t.field("cannonHandle", &HammerCannons::cannonHandle);
  t.field("speedToRotate", &HammerCannons::speedToRotate);
  t.field("rotateLeft", &HammerCannons::rotateLeft);
  t.field("rotateRight", &HammerCannons::rotateRight);
  t.field("rotateAngleLeft", &HammerCannons::rotateAngleLeft);
  t.field("rotateAngleRight", &HammerCannons::rotateAngleRight);
}

NG_COMPONENT(RotatingHammer) {
  t.field("cannonHandle", &RotatingHammer::cannonHandle);
  t.field("rotateSpeed", &RotatingHammer::rotateSpeed);
  t.field("rotateLeft", &RotatingHammer::rotateLeft);
  t.field("rotateRight", &RotatingHammer::rotateRight);
  t.field("rotateAngleLeft", &RotatingHammer::rotateAngleLeft);
  t.field("rotateAngleRight", &RotatingHammer::rotateAngleRight);
}

NG_COMPONENT(RotatingCannons) {
  t.field("rotatingCube", &RotatingCannons::rotatingCube);
  t.field("cannonHandle", &RotatingCannons::cannonHandle);
  t.field("rotateSpeed", &RotatingCannons::rotateSpeed);
  t.field("rotateLeft", &RotatingCannons::rotateLeft);
  t.field("rotateRight", &RotatingCannons::rotateRight);
  t.field("rotateAngleLeft", &RotatingCannons::rotateAngleLeft);
  t.field("rotateAngleRight", &RotatingCannons::rotateAngleRight);
}

NG_COMPONENT(RotatingRollingGuage) {
  t.field("rotateSpeed", &RotatingRollingGuage::rotateSpeed);
  t.field("rotateLeft", &RotatingRollingGuage::rotateLeft);
  t.field("rotateRight", &RotatingRollingGuage::rotateRight);
  t.field("rotateAngleLeft", &RotatingRollingGuage::rotateAngleLeft);
  t.field("rotateAngleRight", &RotatingRollingGuage::rotateAngleRight);
}

NG_COMPONENT(SideRolling) {
  t.field("leftRange", &SideRolling::leftRange);
  t.field("rightRange", &SideRolling::rightRange);
  t.field("speed", &SideRolling::speed);
  t.field("rotateSpeed", &SideRolling::rotateSpeed);
  t.field("direction", &SideRolling::direction);
  t.field("goneRight", &SideRolling::goneRight);
  t.field("goneLeft", &SideRolling::goneLeft);
}

namespace {

// The angles a mover's flags give it before its first frame; an angle whose flag is off stays 0.
template <typename M>
void setAngles(M& m) {
  // Replaces any authored angle, so the speed field is the one to tune. A flag switched on after
  // the first frame turns by whatever the angle field then holds, 0 by default.
  if (m.rotateLeft) m.rotateAngleLeft = 90.0f;
  if (m.rotateRight) m.rotateAngleRight = -90.0f;
}

// Turns `tr` about one of its local axes, once for each flag that is set, left first.
template <typename M>
void turn(const M& m, ng::Transform& tr, ng::Vec3 axis, float speedFactor) {
  const float dt = ng::Time::deltaTime();
  // At 90 degrees, a factor of 2 and a frame of 0.02 s this is a step of 3.6 degrees.
  if (m.rotateLeft) tr.rotate(axis * (m.rotateAngleLeft * speedFactor * dt));
  if (m.rotateRight) tr.rotate(axis * (m.rotateAngleRight * speedFactor * dt));
}

const ng::Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

}  // namespace

void HammerCannons::onFirstFrame() { setAngles(*this); }

void HammerCannons::onFrame() {
  if (missing_.missing(static_cast<bool>(cannonHandle), *this, "HammerCannons", "cannonHandle")) return;
  turn(*this, *cannonHandle, kZ, speedToRotate);
}

void RotatingHammer::onFirstFrame() { setAngles(*this); }

void RotatingHammer::onFrame() {
  if (missing_.missing(static_cast<bool>(cannonHandle), *this, "RotatingHammer", "cannonHandle")) return;
  turn(*this, *cannonHandle, kX, rotateSpeed);
}

void RotatingCannons::onFirstFrame() { setAngles(*this); }

void RotatingCannons::onFrame() {
  const float dt = ng::Time::deltaTime();
  // Per flag, the cube turns first and then the handle; a missing one skips the rest of the frame.
  for (float angle : {rotateLeft ? rotateAngleLeft : 0.0f, rotateRight ? rotateAngleRight : 0.0f}) {
    // An angle of 0 stands for a flag that is off. The reference checks come after it, so a cannon
    // with neither flag set reports nothing missing.
    if (angle == 0.0f) continue;
    if (missing_.missing(static_cast<bool>(rotatingCube), *this, "RotatingCannons", "rotatingCube")) return;
    // No rotateSpeed here: in a frame of 0.02 s the cube turns 1.8 degrees while the handle, at
    // the default speed of 2, turns 3.6.
    rotatingCube->rotate(kX * (angle * dt));
    if (missing_.missing(static_cast<bool>(cannonHandle), *this, "RotatingCannons", "cannonHandle")) return;
    cannonHandle->rotate(kY * (angle * rotateSpeed * dt));
  }
}

void RotatingRollingGuage::onFirstFrame() { setAngles(*this); }

// Turns its own transform, so there is no reference to check.
void RotatingRollingGuage::onFrame() { turn(*this, transform(), kX, rotateSpeed); }

void SideRolling::onFrame() {
  const float dt = ng::Time::deltaTime();
  ng::Transform& tr = transform();
  // Moved first and tested afterwards, so the object can pass a limit by up to one step: 0.16
  // units at speed 8 and a frame of 0.02 s.
  tr.setPosition(tr.position() + direction * (speed * dt));
  if (leftRange >= tr.position().x) {
    // The heading is set inward rather than negated, so an object still outside the limit on the
    // next frame keeps coming back instead of flipping outward again. An authored y or z part of
    // direction is lost at the first limit.
    direction = {1, 0, 0};
    // The flags tell which way the object is now heading, not which side it has reached.
    goneRight = true;
    goneLeft = false;
  }
  if (rightRange <= tr.position().x) {
    direction = {-1, 0, 0};
    goneLeft = true;
    goneRight = false;
  }
  // The spin keeps its sign in both directions, and does not bend the path because the move above
  // is in world space. Defaults give 2.7 degrees in a frame of 0.02 s.
  tr.rotate(kZ * (dt * rotateSpeed * 45.0f));
}
