#pragma once
// The scene's reference holder of the runner mode: start point, touch pad, tutorial hand, main camera
// and the win effect.
#include "platform/core/object.h"

class Touchpad;

class AllEssentialReferences : public ng::Component {
 public:
  static inline ng::Handle<AllEssentialReferences> instance;
  ng::Handle<ng::Transform> startPoint;
  ng::Handle<Touchpad> touchpad;
  ng::Handle<ng::SceneObject> helpHand;
  ng::Handle<ng::Transform> mainCamera;
  ng::Handle<ng::SceneObject> winEffectPrefab;

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};
