#pragma once
// The race camera's three helpers: the end-of-race tilt, the podium's sideways slide and the turn that
// keeps an object facing the way the player camera faces.
#include "platform/core/object.h"

namespace ng {
class Camera;
}

class CameraLerp : public ng::Component {
 public:
  // The race has finished (set by the standings once per race; cleared by every tilt on its first frame).
  static inline bool finished = false;
  float yTargetRotation = -5.0f;
  ng::Handle<ng::Camera> cam;
  float camXPos = 0.0f, camZPos = 0.0f;
  bool flag = false;
  void onFirstFrame() override;
  void onFrame() override;
};

class CameraEffect : public ng::Component {
 public:
  ng::Vec3 pos{};
  float dur = 3.0f;
  void onFirstFrame() override;
};

class LookAtCam : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> cam;
  void onFirstFrame() override;
  void onFrame() override;
};
