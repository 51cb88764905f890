#pragma once
// The runner camera rig's aim point, the level's view triggers (slow motion, a second camera for a
// moment, the narrowing left-right rock) and the follower variants that level scenes may carry.
#include "platform/core/object.h"

namespace ng {
class Camera;
}

// An aim point 1 above and 7 ahead of its parent that sinks while the rider is in the air. Its time off
// the ground adds up over the whole run, so later flights sink ever more slowly.
class sfTarget : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> cam;
  float timeOffTheGround = 0;
  void onFirstFrame() override;
  void onFrame() override;
};

// A "Player" entry slows the game to `timeScaleUnits` for `time` seconds of game time.
class SlowMotionCamera : public ng::Component {
 public:
  float time = 0.3f;
  float timeScaleUnits = 0.45f;
  bool slowMotionCamera_Flag = false;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine slowDown();
};

// A "Player" entry switches a second camera on for `duration` seconds (optionally looking at the rider)
// at the time scale `timeScaleEffect`.
class CameraHolder : public ng::Component {
 public:
  ng::Handle<ng::Camera> cameraObj;
  float duration = 0;
  float timeScaleEffect = 1;
  bool lookAtTarget = false;
  float _time = 0;
  bool playerTrigger = false;
  ng::Handle<ng::SceneObject> playerRef;
  void DisableTempCamera();
  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void onAfterFrame() override;
};

// On a trigger tagged "CameraShake": a "Player" entry rocks `cam` left and right in 0.2 s swings whose
// amplitude narrows by 0.05 a pair until it crosses 0.
class CamShakeEffect : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> cam;
  float time = 0.4f;
  bool shakeFlag = false;
  bool LerpFlag = false;
  bool shakeAnimAchieved = false;
  int camMovingVelocity = 0;
  float LeftRotateAngle = 0;
  float RightRotateAngle = 0;
  int swings = 0;  // left swings started; for tests and the developer overlay
  void CameraShakeEffect();
  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine leftSwing();
  ng::Routine rightSwing();
  void swingStep(float amplitude, float start);
};

// The follow law the variants share: yaw and height damped toward the wanted ones, placed `distance`
// behind the target, looking at it.
class FollowVariant : public ng::Component {
 public:
  ng::Handle<ng::Transform> target;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;

 protected:
  void follow(float wantedYaw);
};

class SmoothFollow1 : public FollowVariant {
 public:
  void onAfterFrame() override { follow(35.0f); }
};

class SmoothFollow2 : public FollowVariant {
 public:
  static inline ng::Handle<SmoothFollow2> instance;
  float targetRotationAngle = 35;
  float wantedRotationAngle = 35;
  float zoomInSpeed = 5;
  float zoomOutSpeed = 1;
  float fOvValue = 5;
  float actualFOV = 60;
  float actualHeight = 5;
  ng::Handle<ng::Camera> _camera;
  void onWake() override;
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void onAfterFrame() override;
};

class SmoothFollowNew : public FollowVariant {
 public:
  static inline ng::Handle<SmoothFollowNew> instance;
  float targetRotationAngle = 35;
  float wantedRotationAngle = 35;
  void onWake() override {
    instance = this;
    wantedRotationAngle = targetRotationAngle;
  }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void onAfterFrame() override {
    wantedRotationAngle = targetRotationAngle;
    follow(wantedRotationAngle);
  }
};

class TempFollowScript : public FollowVariant {
 public:
  TempFollowScript() { heightDamping = rotationDamping = 0; }
  void onAfterFrame() override {
    if (target) follow(target->eulerAngles().y);
  }
};

// Keeps the offset to `player` it had on its first frame.
class CameraController : public ng::Component {
 public:
  ng::Handle<ng::Transform> player;
  ng::Vec3 offset{};
  void onFirstFrame() override;
  void onAfterFrame() override;
};

// Moves along world x at `speed`.
class ChaseCamera : public ng::Component {
 public:
  float speed = 20;
  void onFrame() override;
};
