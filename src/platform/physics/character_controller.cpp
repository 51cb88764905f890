/*
 * Moves a capsule by sweeping it through the world instead of applying forces. move() syncs the
 * physics system, works from the capsule's centre and makes up to three slide() passes: a step up,
 * the horizontal part, then the vertical part. The result goes to the transform and the Bullet
 * object together, while flags_ and velocity_ keep the outcome for the getters. simpleMove() feeds
 * move() and carries its falling speed from call to call.
 */
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"

namespace ng {

void CharacterController::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
void CharacterController::setHeight(float h) {
  height_ = h;
  shapeChanged();
}
void CharacterController::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CharacterController::buildShape(const Vec3& scale) const {
  float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
  float r = std::max(1e-3f, std::fabs(radius_) * across);
  // Bullet's capsule height leaves out the caps, so both radii come off: height 2 and radius 0.5
  // at scale 1 give a cylinder of 1. A height below the diameter gives 0, which is a sphere.
  float cylinder = std::max(0.0f, std::fabs(height_) * std::fabs(scale.y) - 2 * r);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

Vec3 CharacterController::slide(Vec3 from, Vec3 motion, bool vertical, int& flags) {
  PhysicsSystem* s = PhysicsSystem::current();
  const auto* shape = static_cast<const btConvexShape*>(shape_.get());
  const float walkable = std::cos(slopeLimit * mathf::DEG2RAD);
  Vec3 p = from;
  Vec3 remaining = motion;
  // Each round spends motion up to one hit and redirects the rest. What is left after four hits is
  // dropped, which bounds the work in tight corners.
  for (int i = 0; i < 4; ++i) {
    float len = remaining.length();
    if (len < 1e-6f) break;
    btVector3 n;
    btTransform a(btQuaternion::getIdentity(), toBt(p)), b(btQuaternion::getIdentity(), toBt(p + remaining));
    float f = s->sweep(*shape, a, b, *this, toBt(remaining), n);
    if (f >= 1.0f) {
      p += remaining;
      break;
    }
    Vec3 dir = remaining / len;
    // Stop a skin short of the surface so the next sweep does not start inside it.
    float travel = std::max(0.0f, f * len - skinWidth);
    p += dir * travel;
    Vec3 normal = toNg(n);
    // A downward pass counts even steep ground (normal.y above 0.1) as Below, while a horizontal
    // pass needs a walkable slope.
    if (normal.y > 0.1f && (vertical ? remaining.y < 0 : normal.y >= walkable)) flags |= CollisionFlags::Below;
    else if (normal.y < -0.5f) flags |= CollisionFlags::Above;
    else flags |= CollisionFlags::Sides;
    // Ground it can stand on ends a downward move: no creeping down a gentle slope.
    if (vertical && remaining.y < 0 && normal.y >= walkable) break;
    // With len 1, a hit at f 0.5 and skin 0.02, travel is 0.48 and 0.52 is left. Removing the part
    // along the normal leaves motion parallel to the surface.
    Vec3 left = dir * (len - travel);
    left -= normal * dot(left, normal);
    // A wall too steep to walk does not lift it.
    if (!vertical && normal.y < walkable && left.y > 0) left.y = 0;
    remaining = left;
  }
  return p;
}

int CharacterController::move(const Vec3& motion) {
  Transform& t = transform();
  const Vec3 start = t.position();
  PhysicsSystem* s = PhysicsSystem::current();
  if (!s || !inWorld()) {
    t.setPosition(start + motion);
    return flags_ = 0;
  }
  // The flags of the previous move stand here. With minMoveDistance 0 even a zero motion goes on,
  // touches nothing and clears them.
  if (motion.length() < minMoveDistance) return flags_;
  s->sync();
  if (!object_ || !shape_) {
    t.setPosition(start + motion);
    return flags_ = 0;
  }
  // World offset from the object's position to the capsule's centre. The sweeps move the centre,
  // so it is taken off again at the end.
  const Vec3 offset = t.transformPoint(center_) - start;
  Vec3 p = start + offset;
  int flags = 0;
  Vec3 horizontal(motion.x, 0, motion.z);
  float lifted = 0;
  if (stepOffset > 0 && horizontal.sqrLength() > 0) {
    // Up by the step height first, so a low ledge is walked over instead of blocking.
    int ignored = 0;
    Vec3 up = slide(p, Vec3(0, stepOffset, 0), false, ignored);
    // The real rise, which a low ceiling can make smaller than stepOffset.
    lifted = up.y - p.y;
    p = up;
  }
  p = slide(p, horizontal, false, flags);
  // Gives the lift back along with the vertical motion: motion.y -0.1 after a lift of 0.3 becomes
  // -0.4.
  p = slide(p, Vec3(0, motion.y - lifted, 0), true, flags);

  Vec3 end = p - offset;
  t.setPosition(end);
  float dt = Time::deltaTime();
  velocity_ = dt > 0 ? (end - start) / dt : Vec3();
  // The Bullet object follows at once, so triggers and the next sweep see it here.
  btTransform pose(toBt(t.rotation()), toBt(p));
  object_->setWorldTransform(pose);
  object_->setInterpolationWorldTransform(pose);
  s->world().bullet().updateSingleAabb(object_.get());
  // Read after setPosition(), so it matches the pose just handed to Bullet.
  syncedVersion_ = t.version();
  flags_ = flags;
  return flags_;
}

bool CharacterController::simpleMove(const Vec3& speed) {
  float dt = Time::deltaTime();
  // Clears speed left from a fall that a direct move() ended. One frame of gravity is still added
  // below, so the capsule keeps pressing down and can find the ground again.
  if (isGrounded()) fallSpeed_ = 0;
  fallSpeed_ += Physics::gravity().y * dt;
  move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  if (isGrounded()) fallSpeed_ = 0;
  return isGrounded();
}

// The size values go through setters because they must mark the shape stale; the plain fields are
// read afresh by each move().
NG_COMPONENT(CharacterController) {
  t.inherit<Collider>();
  t.property("center", &CharacterController::center, &CharacterController::setCenter);
  t.property("height", &CharacterController::height, &CharacterController::setHeight);
  t.property("radius", &CharacterController::radius, &CharacterController::setRadius);
  t.field("slopeLimit", &CharacterController::slopeLimit);
  t.field("stepOffset", &CharacterController::stepOffset);
  t.field("skinWidth", &CharacterController::skinWidth);
  t.field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace ng
