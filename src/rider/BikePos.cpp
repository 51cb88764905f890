/*
 * Sets its own position to the target's plus the offset; without a target it stays put.
 */
#include "rider/BikePos.h"

#include "platform/core/registry.h"

NG_COMPONENT(BikePos) {
  t.field("bike", &BikePos::bike);
  t.field("adjustPos", &BikePos::adjustPos);
}

void BikePos::onWake() { instance = this; }

void BikePos::onPhysicsStep() {
  if (bike) transform().setPosition(bike->position() + adjustPos);
}
