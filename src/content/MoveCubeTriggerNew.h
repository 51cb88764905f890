#pragma once
// Runner-mode trigger: the first "Player" entry tweens the target once, and a trigger tagged
// "CameraShake" shakes the runner camera `camShakeDelay` seconds later if the rider is on the ground.
#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

class MoveCubeTriggerNew : public ng::Component {
 public:
  ng::Handle<ng::Transform> droppingCube;
  // World target (-999 keeps the axis), or a local offset in the newArrangement form.
  float xRange = -999.0f, yRange = -999.0f, zRange = -999.0f;
  float fallingTime = 1.0f;
  // The target's world position before the first frame.
  ng::Vec3 oldPosition{};
  bool didMoved = false;
  bool newArrangement = false;
  ng::EaseType effectType = ng::EaseType::easeInQuad;
  bool usePingPong = false;
  float camShakeDelay = 0.8f;
  bool isStartTweening = false;
  bool shakeFlag = false;

  // Allows the tween again, stops this trigger's own tweens and puts the target back.
  void ResetOnCrash();

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine shakeLater();
  content::MissingReferences missing_;
};
