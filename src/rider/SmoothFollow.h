#pragma once
// The race camera: behind and above the bike at a fixed yaw, wider while accelerating. Once the race
// status leaves racing it stops where it is, keeps looking at its target, narrows the view and slows
// the game.
#include "platform/core/object.h"

class SmoothFollow : public ng::Component {
 public:
  static inline ng::Handle<SmoothFollow> instance;

  ng::Handle<ng::Transform> target;
  float distance = 10.0f;
  float height = 5.0f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  float wantedRotationAngle = 0.0f;
  float targetRotationAngle = 35.0f;
  float wantedHeight = 0.0f;
  float currentRotationAngle = 35.0f;
  float currentHeight = 0.0f;
  float _zoomInSpeed = 3.0f;
  float _zoomOutSpeed = 5.0f;
  float _initFOV = 50.0f;
  float _targetFOV = 60.0f;
  float effTargetRotation = 65.0f;
  ng::Handle<ng::SceneObject> winEffect;

  // The field of view after one frame of dt seconds, by race status, pedal and boost.
  float nextFieldOfView(float fov, int winStatus, bool accelerate, int flipFlag, float dt) const;

  float fieldOfView() const;
  void setFieldOfView(float fov);

  void onWake() override;
  void onAfterFrame() override;

 private:
  float fov_ = 50.0f;
};
