#pragma once
// One level pointer of the 3D map: its three looks (locked, unlocked, completed) and the two animated
// changes the map controller plays on it, the ice shatter that opens it and the star that flies in from
// the camera when its level is done. A tap on an open pointer only logs; the map decides everything.
#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace ng {
class MeshRenderer;
class TextMesh;
}  // namespace ng

class GpsPointerScript : public ng::Component {
 public:
  bool isLocked = false;
  bool isCompleted = false;
  bool isBossPointer = false;
  ng::Handle<ng::SceneObject> lockedPointer;
  ng::Handle<ng::SceneObject> brokenPointer;
  ng::Handle<ng::SceneObject> backLight;
  ng::Handle<ng::TextMesh> levelNumText;
  ng::Handle<ng::SceneObject> star;
  ng::Handle<ng::SceneObject> cubeToShatter;
  ng::Handle<ng::MeshRenderer> lockedIceCube;
  ng::Handle<ng::SceneObject> trainglesParticle;
  ng::Handle<ng::Transform> camRef;

  static constexpr ng::Vec3 kBackLightFull{1, 1, 1};
  static constexpr ng::Vec3 kBackLightSmall{0.1f, 0.1f, 1};

  void onWake() override { setPointerLocked(); }
  void onFirstFrame() override;

  void setPointerLocked();
  void setPointerUnLocked();
  void setPointerCompleted();
  void transitionToUnlocked();
  void transitionToCompleted();
  // A press ray-picked onto this pointer's collider.
  void onPressed();

 private:
  ng::Routine shrinkBackLight();
  ng::Routine growBackLight();
  ng::Routine shatter();
  ng::Routine starFlyIn();
  void setBoxCollider(bool on);
  void showNumber(bool on);
};
