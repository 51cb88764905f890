#pragma once
// Traffic and travellers that never touch the race.
//
//   Scootermove            home-scene and level-selection traffic that turns at direction markers
//   ReverseCar             a car that changes its pitch at four markers and turns at the last
//   CarMove                the scripted traffic car: drives straight on until told to stop
//   TriggerChecker1        starts the scripted car when the rider enters, once
//   StopTriggerChecker     stops it when a "dead" collider enters, once
//   LoopVehiclesWayPoint   a traveller on the local points of a path, starting on its first point
//   LoopWaypointGlobal     a traveller on world points that faces along the path
//   DolphinWaypointAtParent  the same without facing
//   LoopWaypointTrigger    a traveller sent along its path when the rider enters, once; a dolphin's turn
//   Buldozer               plays its "Buldozer" clip faster
#include <vector>

#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

class Scootermove : public ng::Component {
 public:
  ng::Handle<ng::Transform> vehicle;
  float speed = 0.0f;
  bool leftTurn = false, rightTurn = false, forwardTurn = false, backwardTurn = false;
  bool onLevelSelection = false;
  bool leftStatus = false, rightStatus = false, forwardStatus = false, backwardStatus = false;
  bool take_Left = false, take_Right = false, take_Forward = false, take_Backward = false;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  void moveStep();
  content::MissingReferences missing_;
};

class ReverseCar : public ng::Component {
 public:
  ng::Handle<ng::Transform> car;
  bool carCantrollerFlag = false, one = false, two = false, three = false;
  float speed = 20.0f;
  float firstAngel = 0.0f, SecondAngel = 0.0f, thirdAngel = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  content::MissingReferences missing_;
};

class CarMove : public ng::Component {
 public:
  bool triggercheck = false;
  float currSpeed = 0.0f;
  float actualCurrSpeed = 0.0f;
  float minVelocity = 0.0f;
  float speed = 0.0f;
  bool only_Once = false;
  ng::Handle<ng::Transform> vehicle;
  bool leftTurn = false;
  bool rightTurn = false;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void moveOpponents();

 private:
  content::MissingReferences missing_;
};

class TriggerChecker1 : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> car;
  bool isTrigger = false;
  bool onlyOnceTime = false;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
};

class StopTriggerChecker : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> car;
  bool isTrigger = false;
  bool onlyOnceTime = false;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
};

// The fields every waypoint traveller shares, in their authored order.
struct WaypointPath {
  ng::Handle<ng::SceneObject> targetObject;
  ng::Handle<ng::SceneObject> parentPath;
  float delay = 1.0f;
  float speed = 3.0f;
  ng::LoopType loopType = ng::LoopType::loop;
  ng::EaseType EaseType = ng::EaseType::easeOutSine;
  std::vector<ng::Vec3> parentPathArray;
};

class LoopVehiclesWayPoint : public ng::Component, public WaypointPath {
 public:
  bool flag = true;

  void onFirstFrame() override;
  void onFrame() override;
  void DoSomeRotation() {}
};

class LoopWaypointGlobal : public ng::Component, public WaypointPath {
 public:
  bool moveFlag = false;

  void onFirstFrame() override;
  void onFrame() override;
};

class DolphinWaypointAtParent : public ng::Component, public WaypointPath {
 public:
  bool moveFlag = false;

  void onFirstFrame() override;
  void onFrame() override;
};

class LoopWaypointTrigger : public ng::Component, public WaypointPath {
 public:
  static inline ng::Handle<LoopWaypointTrigger> instance;
  bool moveFlag = false;
  bool isDolphin = false;

  LoopWaypointTrigger() { loopType = ng::LoopType::none; }
  void onWake() override;
  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
};

class Buldozer : public ng::Component {
 public:
  void onFirstFrame() override;
  void Main() {}
};
