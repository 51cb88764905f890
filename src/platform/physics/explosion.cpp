#include "platform/physics/explosion.h"

namespace ng {

btVector3 explosionForce(float force, const btVector3& centre, float radius, float upwardsModifier,
                         const btVector3& bodyPoint) {
  const float distance = (bodyPoint - centre).length();
  float falloff = 1.0f;
  if (radius > 0) {
    if (distance >= radius) return btVector3(0, 0, 0);
    falloff = 1.0f - distance / radius;
  }
  btVector3 from = centre - btVector3(0, upwardsModifier, 0);
  btVector3 dir = bodyPoint - from;
  const float len = dir.length();
  // A body exactly at the centre is pushed straight up rather than in no direction at all.
  dir = len > 1e-6f ? dir / len : btVector3(0, 1, 0);
  return dir * (force * falloff);
}

}  // namespace ng
