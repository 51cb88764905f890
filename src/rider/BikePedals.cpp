/*
 * Copies the pedal flags of the parent BikeController; without one it returns false and leaves
 * both outputs unchanged.
 */
#include "rider/AnimationHandler.h"
#include "rider/BikeController.h"

bool bikePedalsAbove(const ng::Component& c, bool& accelerate, bool& brake) {
  const BikeController* bike = c.getComponentInParent<BikeController>();
  if (!bike) return false;
  accelerate = bike->accelerate;
  brake = bike->brake;
  return true;
}
