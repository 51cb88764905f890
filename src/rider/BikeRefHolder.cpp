/*
 * Registers the nine part handles by name with the type registry. There is no logic here: the
 * holder only carries references, and the class-wide instance, set on wake, is not a registered
 * field.
 */
#include "rider/BikeRefHolder.h"

#include "platform/core/registry.h"

NG_COMPONENT(BikeRefHolder) {
  t.field("BikeRotate", &BikeRefHolder::BikeRotate);
  t.field("PlayerMainBody", &BikeRefHolder::PlayerMainBody);
  t.field("character_Mesh", &BikeRefHolder::character_Mesh);
  t.field("Dummy", &BikeRefHolder::Dummy);
  t.field("bike_Chain", &BikeRefHolder::bike_Chain);
  t.field("motorCycleRef", &BikeRefHolder::motorCycleRef);
  t.field("motorCycle_frontWheel", &BikeRefHolder::motorCycle_frontWheel);
  t.field("motorCycle_rearWheel", &BikeRefHolder::motorCycle_rearWheel);
  t.field("chainParticles", &BikeRefHolder::chainParticles);
}
