#pragma once
// The push of an explosion on one body, written from impulses (Bullet has no explosion force).
#include <LinearMath/btVector3.h>

namespace ng {

// The force (in the caller's force mode) that an explosion of `force` at `centre` gives a body whose
// centre of mass is at `bodyPoint`. It falls off linearly from full at the centre to nothing at `radius`
// and is zero beyond it; a radius of 0 or less means no fall-off. The direction points away from a centre
// moved down by `upwardsModifier`, which lifts the bodies as a ground blast does.
btVector3 explosionForce(float force, const btVector3& centre, float radius, float upwardsModifier,
                         const btVector3& bodyPoint);

}  // namespace ng
