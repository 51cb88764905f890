#pragma once
// The main camera's shaker, called by the race HUD's guns, the crash sequence and the opponents.
#include "platform/core/object.h"

class CameraShake : public ng::Component {
 public:
  static inline ng::Handle<CameraShake> instance;

  float amount = 0.8f;
  float duration = 0.4f;
  bool isRunning = false;
  float startAmount = 0.0f;
  float startDuration = 0.0f;

  // Shakes with the values the component had on its first frame.
  void CameraShakeEffect();
  // Shakes by newAmount for newDuration seconds, leaving amount and duration alone.
  void CameraShakeEffect(float newAmount, float newDuration);
  void ShakeCaller(float amount, float duration);
  ng::Routine Shake(float amount, float duration);

  void onWake() override;
  void onFirstFrame() override;

 private:
  void shakePosition(float byAmount, float time);
};
