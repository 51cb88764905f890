/*
 * Moves a bullet every frame and ends its flight on a hit or once it is out of view. onFrame steps
 * the position, then tests the stretch just covered against the opponents, and runs the view check
 * only if nothing was hit. Hits found that way and hits reported by physics both end in
 * onCollisionEnter, which latches collided, zeroes speed and hands removal to endRoutine. Speed
 * zero is what halts onFrame from then on.
 */
#include "rider/ProjectileMoveScript.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "replay/OpponentVehicle.h"
#include "rider/Bullet.h"
#include "rider/SmoothFollow.h"
#include "services/SoundManager.h"

NG_COMPONENT(ProjectileMoveScript) {
  t.field("speed", &ProjectileMoveScript::speed);
  t.field("accuracy", &ProjectileMoveScript::accuracy);
  t.field("hitPrefab", &ProjectileMoveScript::hitPrefab);
  t.field("shotSFX", &ProjectileMoveScript::shotSFX);
  t.field("hitSFX", &ProjectileMoveScript::hitSFX);
  t.field("trails", &ProjectileMoveScript::trails);
  t.field("killTime", &ProjectileMoveScript::killTime);
}
NG_COMPONENT(AddForceOnProjdectile) { t.field("amountOfForce", &AddForceOnProjdectile::amountOfForce); }

// For an accuracy of 90, a is 0.1, so y and z each land between -0.1 and 0.1. The offset is added
// to the forward vector in world axes, and x stays 0.
ng::Vec3 ProjectileMoveScript::accuracyOffset(float accuracy) {
  if (accuracy == 100) return {};
  const float a = 1 - accuracy / 100;
  auto part = [&] {
    const float r = ng::random().range(-a, a);
    return ng::random().range(0, 2) == 0 ? -r : r;
  };
  const float y = part();
  const float z = part();
  return {0, y, z};
}

void ProjectileMoveScript::onFirstFrame() {
  updateInterval = 0.75f;
  if (SmoothFollow* f = SmoothFollow::instance.get()) cam = f->object().getComponent<ng::Camera>();
  offset = accuracyOffset(accuracy);
  if (shotSFX)
    if (SoundManager* s = SoundManager::instance.get()) s->PlayClipSound(shotSFX);
}

bool ProjectileMoveScript::offScreenCheck(double now) {
  // After a check at 10.0 the next one runs only once the time has passed 10.75. The time is
  // stored before the camera test, so a missing camera does not cause a retry every frame.
  if (!(now > lastInterval + updateInterval)) return false;
  lastInterval = now;
  // Without a race camera there is no view to leave.
  ng::Camera* c = cam.get();
  if (!c) return false;
  const ng::Vec3 v = c->worldToViewportPoint(transform().position());
  if (v.x < 0 || v.x > 1) {
    ng::destroy(&object());
    return true;
  }
  return false;
}

void ProjectileMoveScript::onFrame() {
  if (speed == 0) return;
  const ng::Vec3 from = transform().position();
  const ng::Vec3 to = from + (transform().forward() + offset) * speed * ng::Time::deltaTime();
  transform().setPosition(to);
  if (hitOpponentOnPath(from, to)) return;
  offScreenCheck(static_cast<double>(ng::Time::realtimeSinceStartup()));
}

bool ProjectileMoveScript::hitOpponentOnPath(ng::Vec3 from, ng::Vec3 to) {
  // A bullet with a Rigidbody is left to the physics contacts, so one hit is not handled twice.
  if (collided || object().getComponent<ng::Rigidbody>()) return false;
  Bullet* record = object().getComponent<Bullet>();
  if (!record || !record->shootedFromPlayer) return false;
  // The nearest box on the way takes the bullet.
  OpponentVehicle* v = nullptr;
  // Entries are fractions of the path, with 0 at its start and 1 at its end, so 2 lies beyond any
  // real hit. With entries 0.25 and 0.6 the first wins, and the contact is placed a quarter of the
  // way along. A negative entry is a miss.
  float nearest = 2;
  for (OpponentVehicle* o : ng::findObjectsOfType<OpponentVehicle>()) {
    if (o->object().tag() != "opponent") continue;
    const float t = o->shotBoxEntry(from, to);
    if (t >= 0 && t < nearest) {
      nearest = t;
      v = o;
    }
  }
  if (v) {
    // The same two sides of the contact that a body of the bullet would have reported.
    const ng::Vec3 at = from + (to - from) * nearest;
    ng::Collision onBullet;
    onBullet.object = &v->object();
    onBullet.transform = &v->transform();
    onBullet.contacts.push_back({at, -transform().forward(), 0});
    ng::Collision onVehicle;
    onVehicle.object = &object();
    onVehicle.transform = &transform();
    onVehicle.contacts.push_back({at, transform().forward(), 0});
    // The vehicle is told first, while the bullet still has its speed and collided is unset; the
    // bullet's own handler changes both.
    v->onCollisionEnter(onVehicle);
    onCollisionEnter(onBullet);
    return true;
  }
  return false;
}

namespace {
// A particle system on the object or, failing that, its first child.
ng::ParticleSystem* effectOf(ng::SceneObject& o) {
  if (auto* ps = o.getComponent<ng::ParticleSystem>()) return ps;
  auto kids = o.transform().children();
  return kids.empty() ? nullptr : kids[0]->object().getComponent<ng::ParticleSystem>();
}
}  // namespace

void ProjectileMoveScript::onCollisionEnter(const ng::Collision& c) {
  if (collided || !c.object || c.object->tag() == "Bullet") return;
  collided = true;
  if (hitSFX)
    if (SoundManager* s = SoundManager::instance.get()) s->PlayClipSound(hitSFX);
  for (const auto& t : trails) {
    ng::SceneObject* tr = t.get();
    if (!tr) continue;
    // Detached so the trail outlives the bullet. Emission stops, and the trail stays for duration
    // plus start lifetime, letting particles already out fade: 1 s and 0.5 s give 1.5 s.
    tr->transform().setParent(nullptr);
    float life = 0;
    if (ng::ParticleSystem* ps = tr->getComponent<ng::ParticleSystem>()) {
      ps->emissionRate = 0;
      life = ps->duration + ps->startLifetime;
    }
    ng::destroy(tr, life);
  }
  speed = 0;
  if (ng::Rigidbody* rb = object().getComponent<ng::Rigidbody>()) rb->setKinematic(true);
  if (hitPrefab && !c.contacts.empty()) {
    const ng::ContactPoint& p = c.contacts[0];
    if (ng::SceneObject* hit = ng::instantiate(hitPrefab, p.point, ng::Quat::fromToRotation(ng::Vec3::up(), p.normal))) {
      // Parented to what was hit, so the effect moves along with it.
      if (c.transform) hit->transform().setParent(c.transform);
      // A hit effect with no particle system (on it or its first child) is removed at once.
      ng::ParticleSystem* ps = effectOf(*hit);
      ng::destroy(hit, ps ? ps->duration : 0.0f);
    }
  }
  startRoutine(endRoutine(killTime));
}

// Shrinks the first child and its children, then waits the full w on top before removing the
// bullet, so the total exceeds killTime. A w of 0 skips the shrinking. Only the first child's x
// scale ends the loop: 0.35 takes four steps.
ng::Routine ProjectileMoveScript::endRoutine(float w) {
  auto kids = transform().children();
  if (!kids.empty() && w != 0) {
    ng::Transform* first = kids[0];
    auto inner = first->children();
    while (first->localScale().x > 0) {
      first->setLocalScale(first->localScale() - ng::Vec3{0.1f, 0.1f, 0.1f});
      for (ng::Transform* t : inner) t->setLocalScale(t->localScale() - ng::Vec3{0.1f, 0.1f, 0.1f});
      co_await ng::wait::seconds(0.01);
    }
  }
  co_await ng::wait::seconds(w);
  ng::destroy(&object());
}
