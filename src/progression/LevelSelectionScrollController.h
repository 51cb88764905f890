#pragma once
// The map's horizontal drag: the player pulls the world to the left to look ahead and it springs back on
// release. It takes input from 2 s after the scene starts and never while the map is transitioning or
// zooming.
#include "platform/core/object.h"
#include "platform/math/vec.h"

class Touchpad;

class LevelSelectionScrollController : public ng::Component {
 public:
  static inline ng::Handle<LevelSelectionScrollController> instance;
  ng::Handle<Touchpad> touchpadHorizontal;
  ng::Handle<ng::Transform> LevelsWorldHolder;
  ng::Vec3 orgWorldPos;
  bool resettingToOrgPos = false;
  bool positionSet = false;
  bool scrolling = false;
  float scrollLimit = 0;

  void onWake() override { instance = this; }
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void setPosAndLimit();

 private:
  ng::Routine recordRestPosition();
  ng::Routine endScrolling();
};

// A scenery tile that jumps forward once it has moved far enough left, so the scenery seems endless.
class LoopLevelMap : public ng::Component {
 public:
  static constexpr float kJump = 6650.0f;
  float shiftPoint = -4500.0f;
  bool shifting = false;
  void onFirstFrame() override { shifting = false; }
  void onFrame() override;

 private:
  ng::Routine clearShifting();
};

// A decorative vehicle that drives about the map and turns at tagged trigger volumes.
class LevelSelectionPropAnim : public ng::Component {
 public:
  ng::Handle<ng::Transform> vehicle;
  float speed = 0;
  bool leftTurn = false, rightTurn = false, forwardTurn = false, backwardTurn = false;
  bool onLevelSelection = false;
  bool leftStatus = false, rightStatus = false, forwardStatus = false, backwardStatus = false;
  bool take_Left = false, take_Right = false, take_Forward = false, take_Backward = false;
  float newRotation = 0;
  bool back_triggered = false;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  void movePass(bool second);
  ng::Routine clearBackTriggered();
};
