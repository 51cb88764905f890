#pragma once
// The runner rider's deadly-touch sensors. Each raises a class-wide flag that the rider turns into a kill
// on its next frame; the body contact sensor also starts the fall at once.
#include "platform/core/object.h"

// On a wheel's trigger volume: a "dead" object touched it.
class WheelCollision : public ng::Component {
 public:
  static inline bool isWheelHit = false;
  void onFirstFrame() override { isWheelHit = false; }
  void onTriggerEnter(ng::Collider& other) override;
  void onTriggerStay(ng::Collider& other) override;
};

// On the rider body's trigger volume: "dead" or "ground" (the body must never touch the road).
class CharacterCollision : public ng::Component {
 public:
  static inline bool isCharacterHit = false;
  void onFirstFrame() override { isCharacterHit = false; }
  void onTriggerEnter(ng::Collider& other) override;
  void onTriggerStay(ng::Collider& other) override;
};

// On a solid part of the rider: a contact with "dead" starts the fall and, a second later, game over.
// Shows the win effect in front of the main camera when the level is complete.
class WhirloCollision : public ng::Component {
 public:
  static inline ng::Handle<WhirloCollision> instance;
  static inline bool isWhirloHit = false;
  bool playerFalseFlag = false;
  bool timerActiveFlag = false;
  bool timerActiveFlag2 = false;
  bool winEffectFlag = false;

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void onFirstFrame() override;
  void onFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;

 private:
  ng::Routine fallRoutine();
};

// On the rider's front sensor: a "fallingDown" edge throws the rider off.
class PlayerFallEffect : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> playerMainCollider;
  ng::Handle<ng::SceneObject> FrontWheelCollider;
  bool triggerFlag = false;

  void onFirstFrame() override { triggerFlag = false; }
  void onTriggerEnter(ng::Collider& other) override;
};

namespace runner {
// Clears the three class-wide hit flags. The rider calls it when it starts, so a flag raised in an
// earlier scene cannot kill a rider whose scene has no such sensor.
void clearHitFlags();
}  // namespace runner
