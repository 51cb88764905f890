#pragma once
// The runner bike leans into sideways motion: the body, the front wheel and the handlebar turn toward the
// side the rider drifts to and straighten when the drift stops. `BikeBodyMovement` is the full bike; the
// tri-bike, car and rolling-body variants share its frame step and turn other parts. `BodyController` is
// the arrow-key wheelie and stoppie prototype that throws the loose rider off when the body is hit.
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

// The shared frame step of the lean components: in the air every tween of the object stops; on the ground
// the x velocity of `player` picks a lean left (> 0.5), a lean right (< -0.5) or, a frame later and still
// on the ground, the straight pose.
class LeanBody : public ng::Component {
 public:
  ng::Handle<ng::Rigidbody> player;
  float tiltAmount = 20;

  // What the frame decided, for tests and the developer scene: -1 right, 0 straighten, 1 left, 2 airborne.
  int lastDecision = 0;

  void onFirstFrame() override { makeTargets(); }
  void onFrame() override;

  static constexpr float kLeanTime = 0.5f;
  static constexpr float kStraightenTime = 1.0f;

 protected:
  virtual void makeTargets() = 0;
  virtual void leanLeft() = 0;
  virtual void leanRight() = 0;
  virtual void straighten() = 0;
  // Whether the runner rider is on the ground right now.
  static bool riderGrounded();
  static void turn(const ng::Handle<ng::SceneObject>& o, ng::Vec3 euler, float time);
  void turnSelf(ng::Vec3 euler, float time);

 private:
  ng::Routine stabelize();
};

class BikeBodyMovement : public LeanBody {
 public:
  ng::Handle<ng::SceneObject> frontTyre, frontHandle;
  ng::Vec3 left{}, right{}, stablePoint{}, frontWheel{}, handle{}, handleStablePoint{};

 protected:
  void makeTargets() override;
  void leanLeft() override;
  void leanRight() override;
  void straighten() override;
};

class TriBikeBodyMovement : public LeanBody {
 public:
  ng::Handle<ng::SceneObject> frontTyre, frontHandle;
  ng::Vec3 frontWheel{}, handle{}, stablePoint{}, handleStablePoint{};

 protected:
  void makeTargets() override;
  void leanLeft() override;
  void leanRight() override;
  void straighten() override;
};

class CarBodyMovement : public LeanBody {
 public:
  ng::Handle<ng::SceneObject> FLTyre, FRTyre;
  ng::Vec3 tyreLeft{}, tyreRight{}, tyreStablePoint{};

 protected:
  void makeTargets() override;
  void leanLeft() override;
  void leanRight() override;
  void straighten() override;
};

// A roll of the body about its forward axis.
class bodyController2 : public LeanBody {
 public:
  ng::Vec3 left{}, right{}, stablePoint{};

 protected:
  void makeTargets() override;
  void leanLeft() override;
  void leanRight() override;
  void straighten() override;
};

// The bike body alone, as `BikeBodyMovement` turns it.
class Bodymovement : public LeanBody {
 public:
  ng::Vec3 left{}, right{}, stablePoint{};

 protected:
  void makeTargets() override;
  void leanLeft() override;
  void leanRight() override;
  void straighten() override;
};

class BodyController : public ng::Component {
 public:
  static inline ng::Handle<BodyController> instance;

  ng::Handle<ng::SceneObject> character, dummy, bike, frontPivot, rearPivot;
  float rotateSpeed = 2;
  ng::Handle<ng::Rigidbody> movingRig;
  bool doingWheelie = false, doingStoppie = false, charHit = false, bikeOn = false, recorded = false;
  ng::Vec3 hitForce{};
  float forwardVel = 0;

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void onFirstFrame() override;
  void onFrame() override;

  void backFlip(float speed);
  void frontFlip(float speed);
  void getHitForce();
  void killCharacter();
  void killEffect();

 private:
  ng::Routine backFlipStablizer();
  ng::Routine frontFlipStablizer();
  ng::Routine settle(ng::Handle<ng::SceneObject> pivot);
};
