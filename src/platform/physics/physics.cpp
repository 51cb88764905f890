/*
 * Static front for game code that forwards settings and queries to the current physics system.
 * Setters and queries fetch it through sys(), which logs when there is none, while the getters ask
 * directly and quietly return a default. Either way a missing system gives a harmless answer such
 * as no hit or an empty list.
 */
#include "platform/physics/physics.h"

#include "platform/core/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_system.h"

namespace ng {

namespace {
PhysicsSystem* sys(const char* call) {
  PhysicsSystem* s = PhysicsSystem::current();
  if (!s) {
    // One flag serves all callers, so the log names the first call that failed and later ones stay
    // silent, whatever their name.
    static bool told = false;
    if (!told) logf("Physics.{}: no physics system in the running engine; nothing is hit", call);
    told = true;
  }
  return s;
}
}  // namespace

Transform* RaycastHit::transform() const {
  // The handle gives null once the collider is gone, so a stored hit can outlive what it struck.
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

Vec3 Physics::gravity() {
  PhysicsSystem* s = PhysicsSystem::current();
  // Without a system this still returns earth gravity, so code that computes a fall from it keeps
  // working.
  return s ? s->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(const Vec3& g) {
  if (PhysicsSystem* s = sys("setGravity")) s->setGravity(g);
}

bool Physics::queriesHitTriggers() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->queriesHitTriggers : true;
}

void Physics::setQueriesHitTriggers(bool on) {
  if (PhysicsSystem* s = sys("setQueriesHitTriggers")) s->queriesHitTriggers = on;
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsSystem* s = sys("ignoreLayerCollision")) s->ignoreLayerCollision(a, b, ignore);
}

void Physics::ignoreLayerCollision(std::string_view a, std::string_view b, bool ignore) {
  // A negative index means the name is unknown. If both are, the message names the first.
  int la = Layers::nameToLayer(a), lb = Layers::nameToLayer(b);
  if (la < 0 || lb < 0) {
    logf("Physics.ignoreLayerCollision(\"{}\", \"{}\"): no layer named \"{}\" in the project", a, b, la < 0 ? a : b);
    return;
  }
  ignoreLayerCollision(la, lb, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* s = PhysicsSystem::current();
  // Layers count as not ignored when there is no system.
  return s && !s->layersCollide(a, b);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (PhysicsSystem* s = sys("ignoreCollision")) s->ignoreCollision(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
  PhysicsSystem* s = PhysicsSystem::current();
  return s && s->collisionIgnored(a, b);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers q) {
  PhysicsSystem* s = sys("raycast");
  return s && s->raycast(origin, direction, maxDistance, layerMask, q, &hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, QueryTriggers q) {
  PhysicsSystem* s = sys("raycast");
  // The null hit pointer asks for a yes or no without details.
  return s && s->raycast(origin, direction, maxDistance, layerMask, q, nullptr);
}

bool Physics::linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, uint32_t layerMask, QueryTriggers q) {
  Vec3 d = end - start;
  // The direction is passed unnormalised and its length is the range: from (0, 0, 0) to (0, 0, 5)
  // the ray may go 5 metres.
  return raycast(start, d, hit, d.length(), layerMask, q);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers q) {
  PhysicsSystem* s = sys("raycastAll");
  return s ? s->raycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& centre, float radius, uint32_t layerMask, QueryTriggers q) {
  PhysicsSystem* s = sys("overlapSphere");
  // Written as a negation so that NaN is turned away along with zero and negative radii.
  if (!s || !(radius > 0)) return {};
  // The query shape lives on the stack for this call and is not added to the world.
  btSphereShape shape(radius);
  return s->overlap(shape, btTransform(btQuaternion::getIdentity(), toBt(centre)), layerMask, q);
}

std::vector<Collider*> Physics::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                           uint32_t layerMask, QueryTriggers q) {
  PhysicsSystem* s = sys("overlapBox");
  if (!s) return {};
  // Negative half extents describe the same box, so the signs are dropped before Bullet sees them.
  btBoxShape shape(toBt(Vec3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z))));
  return s->overlap(shape, btTransform(toBt(rotation), toBt(centre)), layerMask, q);
}

}  // namespace ng
