#pragma once
// A speed and zoom zone of the race levels: on entry it sets the bike's speed and in-air rotation speed to
// the zone's values (or puts back the normal ones captured at the start of the level) and widens or
// narrows the main camera's field of view by 0.2 degrees a frame.
//
// One zoom ramp runs per camera: a new ramp stops the one running, and a widening stopped that way re-arms
// its zone, so a widening and a narrowing never fight over the field of view.
#include "platform/core/object.h"
#include "platform/core/routine.h"

class TriggerFeatures : public ng::Component {
 public:
  bool enableSpeed = false;
  bool disableSpeed = false;
  bool enableInAirRotationSpeed = false;
  bool disableInAirRotationSpeed = false;
  float speed = 70.0f;
  float inAirRotationSpeed = 1.0f;
  float zoomValue = 55.0f;
  bool enableZoomEffect = false;
  int zoomFlag = 0;

  static inline float actualSpeed = 0.0f;
  static inline float actualInAirRotationSpeed = 0.0f;
  static inline float actualCameraFOV = 0.0f;

  // True once a zone of the loaded level has captured the normal values.
  bool captured() const;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void onDestroy() override;

 private:
  ng::Routine capture();
  ng::Routine widen();
  ng::Routine narrow();
  // Stops the zoom ramp that runs now, wherever it runs; a stopped widening re-arms its zone.
  static void stopRunningRamp();
  void startRamp(ng::Routine r, bool widening);
};
