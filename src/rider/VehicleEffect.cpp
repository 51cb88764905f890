/*
 * Registers the pick-up's three values as named fields of the component.
 */
#include "rider/VehicleEffect.h"

#include "platform/core/registry.h"

NG_COMPONENT(VehicleEffect) {
  t.field("angularDrag", &VehicleEffect::angularDrag);
  t.field("mass", &VehicleEffect::mass);
  t.field("speed", &VehicleEffect::speed);
}
