/*
 * Runs road hazards that start on their first frame, on a trigger or collision, or on request. The
 * turret splits its work: onFrame aims the pivot and draws the marker from showWarning,
 * freezeRotation and warningAlpha, while the warningAndShot routine changes those fields over time
 * and then fires. The container movers retag the container before they start their routine, so
 * that a second entry does not start a second move. Motion is handed to tweens, and the routines
 * wait for fixed times beside them instead of for their completion.
 */
#include "content/Throwers.h"

#include "content/AnimationCalls.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "rider/MovementController.h"

NG_COMPONENT(ThrowObstacles) {
  t.field("lookAtTarget", &ThrowObstacles::lookAtTarget);
  t.field("ObstaclePrefabs", &ThrowObstacles::ObstaclePrefabs);
  t.field("bulletPrefabs", &ThrowObstacles::bulletPrefabs);
  t.field("spawnPoint_Pivot", &ThrowObstacles::spawnPoint_Pivot);
  t.field("spawnPoint", &ThrowObstacles::spawnPoint);
  t.field("forceMultiplier", &ThrowObstacles::forceMultiplier);
  t.field("turnAngleFactor", &ThrowObstacles::turnAngleFactor);
  t.field("shootWeapon", &ThrowObstacles::shootWeapon);
  t.field("savedTime", &ThrowObstacles::savedTime);
  t.field("dir", &ThrowObstacles::dir);
  t.field("warningCube", &ThrowObstacles::warningCube);
  t.field("showWarning", &ThrowObstacles::showWarning);
  t.field("warningAlpha", &ThrowObstacles::warningAlpha);
  t.field("toRotate", &ThrowObstacles::toRotate);
  t.field("freezeRotation", &ThrowObstacles::freezeRotation);
  t.op("shootWeapons", &ThrowObstacles::shootWeapons);
}
NG_COMPONENT(DestroyAfterGrounded) {
  t.field("obstaclePrefab", &DestroyAfterGrounded::obstaclePrefab);
  t.field("obstacleDeployTime", &DestroyAfterGrounded::obstacleDeployTime);
}
NG_COMPONENT(MoveBox) {
  t.field("targetPos", &MoveBox::targetPos);
  t.field("dur", &MoveBox::dur);
  t.field("childContainer", &MoveBox::childContainer);
  t.field("ccTargetPos", &MoveBox::ccTargetPos);
  t.field("ccDur", &MoveBox::ccDur);
  t.field("finalTargetPos", &MoveBox::finalTargetPos);
  t.field("fDelay", &MoveBox::fDelay);
  t.field("fDur", &MoveBox::fDur);
}
namespace {
// Both handlers inherit these fields from ContainerHandlerBase, so a field added there for the
// scene data needs one line here.
template <typename T>
void describeContainerHandler(ng::TypeBuilder<T>& t) {
  t.field("pos", &T::pos);
  t.field("dur", &T::dur);
  t.field("container", &T::container);
}
}  // namespace
NG_COMPONENT(PlayerContainerHandler) { describeContainerHandler(t); }
NG_COMPONENT(PlayerContainerHandler1) { describeContainerHandler(t); }
NG_COMPONENT(ContainerAnimation) {}
NG_COMPONENT(ContainerRotateAnimationControl) {}
NG_COMPONENT(ContainerRotateUp) { t.field("ContainerToRotate", &ContainerRotateUp::ContainerToRotate); }

// ---------------------------------------------------------------- ThrowObstacles

void ThrowObstacles::onFirstFrame() {
  shootWeapon = false;
  dir = ng::random().range(1, 3);
  // The fade goal starts at the material's own alpha, so a marker shown before the first warning
  // keeps its look.
  if (ng::MeshRenderer* marker = warningCube.get()) warningAlpha = marker->material().color().a;
  freezeRotation = false;
  if (MovementController* rider = MovementController::instance.get()) lookAtTarget = &rider->transform();
}

void ThrowObstacles::onFrame() {
  const float dt = ng::Time::deltaTime();
  if (ng::Transform* target = lookAtTarget.get())
    if (ng::Transform* pivot = spawnPoint_Pivot.get()) {
      const ng::Vec3 along = target->position() - pivot->position();
      // A target almost on the pivot gives no usable direction; toRotate then keeps its last
      // value.
      if (along.sqrLength() > 1e-8f) toRotate = ng::Quat::lookRotation(along);
      // Covers a fraction of the remaining angle: at dt = 0.02 that is 3 percent per frame, so the
      // pivot trails toRotate.
      pivot->setRotation(ng::slerp(pivot->rotation(), toRotate, 1.5f * dt));
    }
  if (shootWeapon) {
    // Lowered before the throw, so raising the flag once makes one attempt even when throwObstacle
    // returns early.
    shootWeapon = false;
    throwObstacle();
  }
  if (showWarning)
    if (ng::MeshRenderer* marker = warningCube.get()) {
      ng::SceneObject& o = marker->object();
      if (!o.activeSelf()) o.setActive(true);
      if (ng::Transform* sp = spawnPoint.get()) {
        const ng::Vec3 p = sp->position();
        // Height 2 and 40 units along world z from the spawn point, whichever way the pivot faces.
        // The position is still followed while freezeRotation holds the angle.
        o.transform().setPosition({p.x, 2.0f, p.z + 40.0f});
      }
      // Takes the yaw alone, so the marker stays level when the target is higher or lower than the
      // pivot.
      if (!freezeRotation) o.transform().setRotation(ng::Quat::euler({0, toRotate.eulerAngles().y, 0}));
      ng::Material& m = marker->material();
      ng::Color c = m.color();
      // The goal has the colour's own r, g and b, so just the alpha moves. At dt = 0.02 the
      // fraction is 0.1: from 0.25 towards 0.75 the first frame gives 0.30.
      m.setColor(ng::lerp(c, ng::Color{c.r, c.g, c.b, warningAlpha}, 5.0f * dt));
    }
}

void ThrowObstacles::throwObstacle() {
  // Alternates the side before the checks, so a throw without a spawn point or prefab still uses
  // its turn. A dir of 1 becomes 2 and throws towards positive x; other values become 1 and throw
  // towards negative x.
  dir = dir == 1 ? 2 : 1;
  ng::Transform* sp = spawnPoint.get();
  if (!sp || ObstaclePrefabs.empty() || !ObstaclePrefabs[0]) return;
  const ng::Vec3 at = sp->position();
  ng::SceneObject* copy = ng::instantiate(ObstaclePrefabs[0], at, ng::Quat::identity(), sp);
  if (!copy) return;
  const ng::Vec3 c = copy->transform().position();
  const float side = dir == 1 ? -1.0f : 1.0f;
  // The first point is relative to the spawn point, but the other two use fixed world x values.
  // With the spawn point and the copy at (3, 4, 100) and dir 2, the path is (3, 4, 80), (5, 4,
  // 100), (10, 2, 95).
  const std::vector<ng::Vec3> path{at + ng::Vec3{0, 0, -20}, {5.0f * side, c.y, c.z}, {10.0f * side, 2.0f, c.z - 5.0f}};
  // Takes the copy out from under the spawn point, which would otherwise carry it along while the
  // turret aims.
  copy->transform().setParent(transform().parent(), true);
  // Growth lasts 2 seconds and the flight 0.5, so the obstacle goes on growing for 1.5 seconds
  // after it lands.
  ng::Tween::scaleTo(copy, {{"scale", ng::Vec3{2, 2, 2}}, {"time", 2.0f}, {"easetype", "easeInCirc"}});
  ng::Tween::moveTo(copy, {{"path", path}, {"time", 0.5f}, {"easetype", "easeInCirc"}});
}

// Returns at once; the waits before the bullet add up to 2.3 seconds.
void ThrowObstacles::shootWeapons() { startRoutine(warningAndShot()); }

ng::Routine ThrowObstacles::warningAndShot() {
  co_await ng::wait::seconds(0.25);
  // The previous shot leaves this set, and the marker has to turn with the aim again.
  freezeRotation = false;
  showWarning = true;
  if (ng::MeshRenderer* marker = warningCube.get())
    if (MovementController* rider = MovementController::instance.get())
      marker->transform().setParent(rider->transform().parent(), true);
  co_await ng::wait::seconds(0.25);
  // These are goals that onFrame blends towards, so the steps show as a soft pulse, not as hard
  // switches.
  for (float a : {0.25f, 0.75f, 0.25f, 0.85f, 0.25f}) {
    warningAlpha = a;
    co_await ng::wait::seconds(0.25);
  }
  warningAlpha = 0.95f;
  freezeRotation = true;
  // The direction is fixed 0.55 seconds before the shot, together with the marker's angle, so the
  // bullet does not follow a rider who moves after that. The start position is read at the shot
  // itself.
  const ng::Vec3 fire = spawnPoint ? spawnPoint->forward() : ng::Vec3::forward();
  co_await ng::wait::seconds(0.05);
  warningAlpha = 1.0f;
  co_await ng::wait::seconds(0.5);
  if (ng::Transform* sp = spawnPoint.get())
    if (!bulletPrefabs.empty() && bulletPrefabs[0])
      if (ng::SceneObject* bullet = ng::instantiate(bulletPrefabs[0], sp->position(), ng::Quat::identity())) {
        if (bullet->transform().childCount() > 0)
          if (auto* ps = bullet->transform().child(0)->object().getComponent<ng::ParticleSystem>()) ps->startSize = 5.0f;
        auto* rb = bullet->addComponent<ng::Rigidbody>();
        // StopTriggerChecker answers to this tag too, so a bullet can halt a car.
        bullet->setTag("dead");
        rb->addForce(fire * 20000.0f);
      }
  co_await ng::wait::seconds(0.25);
  // Has to go down along with the marker, since onFrame reactivates an inactive marker while this
  // is set.
  showWarning = false;
  warningAlpha = 0.5f;
  if (ng::MeshRenderer* marker = warningCube.get()) marker->object().setActive(false);
}

// ---------------------------------------------------------------- DestroyAfterGrounded

void DestroyAfterGrounded::onFirstFrame() { startRoutine(deploy()); }

ng::Routine DestroyAfterGrounded::deploy() {
  co_await ng::wait::seconds(0.5);
  const ng::Vec3 p = transform().position();
  // The copy is created at its resting height of 5 and the tween plays from -10 up to there, a
  // rise of 15 units.
  if (obstaclePrefab)
    if (ng::SceneObject* copy = ng::instantiate(obstaclePrefab, {p.x, 5, p.z}, ng::Quat::identity()))
      ng::Tween::moveFrom(copy, {{"position", ng::Vec3{p.x, -10, p.z}},
                                 {"time", obstacleDeployTime},
                                 {"easetype", "easeInCirc"}});
  // This object's mesh disappears halfway through the rise. With the default deploy time of 0.5
  // that is 0.25 seconds in, and the object is destroyed 2.5 seconds later.
  co_await ng::wait::seconds(obstacleDeployTime * 0.5);
  if (ng::MeshRenderer* r = getComponent<ng::MeshRenderer>()) r->setEnabled(false);
  co_await ng::wait::seconds(2.5);
  ng::destroy(&object());
}

// ---------------------------------------------------------------- MoveBox

void MoveBox::onFirstFrame() {
  // The scene gives an offset, which becomes a world position here once: (0, 0, 50) with offset
  // (0, 0, -10) gives (0, 0, 40).
  targetPos = transform().position() + targetPos;
  if (transform().childCount() > 0) childContainer = transform().child(0);
}

void MoveBox::onTriggerEnter(ng::Collider& other) {
  ng::log("other.tag " + other.object().tag() + "gameObject.tag " + object().tag());
  if (other.object().compareTag("opponent") && object().compareTag("container")) {
    // Once moved, the container counts as an obstacle for the race bike.
    object().setTag("Untagged");
    startRoutine(move());
  }
}

ng::Routine MoveBox::move() {
  auto linear = [](ng::Vec3 p, float time) {
    return ng::Options{{"position", p}, {"time", time}, {"easetype", "linear"}};
  };
  ng::Tween::moveTo(&object(), linear(targetPos, dur));
  co_await ng::wait::seconds(dur);
  if (ng::Transform* inner = childContainer.get()) {
    // Detached first, so that the outer box's later moves do not drag the inner one along.
    inner->setParent(nullptr, true);
    ccTargetPos = inner->position() + ccTargetPos;
    ng::Tween::moveTo(&inner->object(), linear(ccTargetPos, ccDur));
  }
  co_await ng::wait::seconds(fDelay);
  // Measured from where the box stands now, after its first move. The wait before this is fDelay,
  // not ccDur, so the inner container may still be travelling.
  finalTargetPos = transform().position() + finalTargetPos;
  ng::Tween::moveTo(&object(), linear(finalTargetPos, fDur));
  co_await ng::wait::seconds(fDelay + fDur);
  // With an inner container this is the height of its goal; without one, ccTargetPos still holds
  // the raw scene value.
  ng::Tween::moveTo(&object(), {{"y", ccTargetPos.y}, {"time", 0.5f}, {"easetype", "linear"}});
}

// ---------------------------------------------------------------- Container handlers and switches

void ContainerHandlerBase::onTriggerEnter(ng::Collider& other) {
  // The entering object just sets off the move and is retagged; what slides is the linked
  // `container`.
  if (!other.object().compareTag(tag_)) return;
  // Each container is moved once.
  other.object().setTag("ignore");
  startRoutine(slide());
}

ng::Routine ContainerHandlerBase::slide() {
  co_await ng::wait::frame();
  ng::Transform* c = container.get();
  if (!c) co_return;
  // Kinematic, so that gravity and contacts do not work against the tween.
  if (ng::Rigidbody* rb = c->object().getComponent<ng::Rigidbody>()) rb->setKinematic(true);
  // Here `pos` is the final local position, not an offset as in MoveBox.
  ng::Tween::moveTo(&c->object(), {{"position", pos}, {"time", dur}, {"islocal", true}, {"easetype", "linear"}});
}

void ContainerAnimation::onCollisionEnter(const ng::Collision&) {
  content::setAnimatorBool(&object(), "IsDown", true);
}
void ContainerRotateAnimationControl::onCollisionEnter(const ng::Collision&) {
  content::setAnimatorBool(&object(), "IsRotate", true);
}
// The flag goes to the linked object, not to the one that was hit as in the two switches above.
void ContainerRotateUp::onCollisionEnter(const ng::Collision&) {
  content::setAnimatorBool(ContainerToRotate.get(), "IsUp", true);
}
