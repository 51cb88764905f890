/*
 * Spins the gun while the primary button is held and, on release, snaps its z angle to a multiple
 * of 60 while putting x and y back to their starting angles.
 */
#include "rider/GunRotate.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

NG_COMPONENT(GunRotate) { t.field("speed", &GunRotate::speed); }

float GunRotate::snappedZ(float z) {
  int n = static_cast<int>(std::floor(z / 60.0f));
  // The remainder decides: 93 leaves 33 and stays at 60, 95 leaves 35 and goes to 120, and 350
  // leaves 50 and gives 360.
  if (z - 60.0f * static_cast<float>(n) > 33.0f) ++n;
  return 60.0f * static_cast<float>(n);
}

void GunRotate::onFirstFrame() {
  isRotating = false;
  direction = {0, 0, 1};
  startRotation = transform().rotation();
}

void GunRotate::snap() {
  float z = transform().eulerAngles().z;
  if (z < 0) z += 360.0f;
  const ng::Vec3 start = startRotation.eulerAngles();
  transform().setEulerAngles({start.x, start.y, snappedZ(z)});
  ng::log("rot : " + std::to_string(transform().eulerAngles().z));
}

void GunRotate::onFrame() {
  if (ng::Input::getMouseButtonDown(0)) isRotating = true;
  if (ng::Input::getMouseButtonUp(0)) {
    isRotating = false;
    snap();
  }
  if (isRotating) transform().rotate(direction * speed * ng::Time::deltaTime());
}
