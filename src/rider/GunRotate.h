#pragma once
// A gun turned by touch: it turns about its own axes while the primary pointer button is held and snaps
// to the nearest sixth of a turn (ties below 34 degrees go down) on release.
#include "platform/core/object.h"
#include "platform/math/quat.h"

class GunRotate : public ng::Component {
 public:
  static inline ng::Handle<GunRotate> instance;
  float speed = 5;
  bool isRotating = false;
  ng::Vec3 direction{0, 0, 1};
  ng::Quat startRotation;

  // The snapped z angle in degrees for a world z angle z in [0, 360).
  static float snappedZ(float z);
  // The release: snaps the world rotation and logs the result.
  void snap();

  void onWake() override { instance = this; }
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};
