#pragma once
// The runner camera rig's holder: the camera object it holds, the follower that moves the rig, the hit
// shake that level triggers ask for, the follow-target switch of a fall and the crash flags.
#include <memory>

#include "platform/core/object.h"
#include "platform/core/scene.h"

class CustomSmoothFollow;

class CamController : public ng::Component {
 public:
  static inline ng::Handle<CamController> instance;
  ng::Handle<ng::SceneObject> cam;
  ng::Vec3 camOrgPos{};
  ng::Handle<CustomSmoothFollow> csf;
  std::shared_ptr<ng::Template> finishEffect_;
  // Crash and finish state; nothing in the game reads these.
  bool zoomOutnew = false, zoomInnew = false, dieCam = false, resetDieCam = false, dieCamIsReset = false,
       resetTimeScale = false, dieCamZoom = false;
  ng::Vec3 dieCamPos{}, dieCamEuler{};
  ng::Quat newRotation = ng::Quat::identity();

  // Shakes the holder's local position by (2, 1.25, 1) over 0.5 s, linear.
  void shakeCamOnHit();
  void dieCamEffect() { dieCam = true; }
  void fallCamEffect() {
    dieCam = false;
    resetDieCam = true;
  }
  void ChangeFollowTarget(ng::SceneObject* newTarget);
  void LevelCompleteEffect();
  void finishEffect();
  void BuyFinishEffect();

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;

 private:
  ng::Routine levelCompleteZoom();
  ng::Routine dieCamReset();
};

// Keeps its object at the target's position plus a fixed offset, every frame, without smoothing.
class CustomSmoothFollow : public ng::Component {
 public:
  static inline ng::Handle<CustomSmoothFollow> instance;
  ng::Handle<ng::Transform> target;
  ng::Vec3 pos{};

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void onFrame() override;
};
