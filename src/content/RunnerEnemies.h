#pragma once
// The runner levels' enemy riders and what moves them:
//
//   OpponentMovement        an enemy that runs ahead along +z once started, held within the road's width,
//                           pushed (and once spun) by boost pads; it writes the world gravity above y 0
//   MovementIfTriggered     the enemy's start trigger: runs it for `offTime`, hides it at level complete
//   OppHorizontalMovement   near and far zone markers around an enemy
//   OpponentRigidbody       adds or removes an enemy's rigid body as it passes
//   OpponentCollision       on the rider: the push it gets while touching an enemy
//   TimeScaleTriggerScript  the slow-motion hit hint of the first three levels and its badge
//   HitBadgeScript          a stand-alone badge holder (hides its badge)
//   OppJumpScript, OppMoveDownLerp, OppMoveUpLerp, OpponentInitializer, OpponentMoveDirection,
//   ZigZagTrigger           holders of authored values
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class Rigidbody;
class SphereCollider;
class BoxCollider;
class Template;
}  // namespace ng

class OpponentMovement : public ng::Component {
 public:
  static inline ng::Handle<OpponentMovement> instance;
  // Half the road's width: an enemy's x stays within [-restrictedX, restrictedX].
  static constexpr float kRoadHalfWidth = 13.0f;

  float speedMultiplier = 0.5f;
  float currSpeed = 0;
  bool isStartMovement = false;
  bool isFarColliderEnabled = false;
  bool isNearColliderEnabled = false;
  int oppAssignedSno = 0;
  ng::Handle<ng::SceneObject> oppAssignedNoObj;
  std::string oppAssignedName;
  ng::Handle<ng::SceneObject> oppAssignedNameObj;
  float speed = 0;
  float oppIndex = 0;
  bool check_Once = false;
  ng::Handle<ng::Rigidbody> OpponentRig;

  // Internal state, in declaration order.
  bool jump = false;
  float jump_Delay = 0.1f;
  bool jumpNow = false;
  ng::Vec3 oppSize{};
  float minVelocity = 0;
  float responseVelocityMax = 0;
  float actualCurrSpeed = 0;
  bool isGrounded = false;
  ng::Vec3 prevPosition{};
  bool rollFlag = false;
  float oppSizeMax = 260;
  float oppSizeAdditive = 20;
  ng::Vec3 oppOriginalSize{};
  ng::Vec3 oppMaxPowerUpSize{};
  float MaxResMul = 0;
  std::vector<float> setOfMuls;
  int index = 0;
  float restrictedX = kRoadHalfWidth;
  float count = 0;
  ng::Vec3 startPoint{};
  ng::Vec3 highPoint{};
  ng::Vec3 landingPoint{};
  float countT = 0;
  bool jumpFlag = false;
  bool obstacleTriggerFlag = false;
  bool moveUpTriggerFlag = false;
  bool OppJumpTriggerFlag = false;
  ng::Handle<ng::SphereCollider> oppCollider;
  ng::Handle<ng::Rigidbody> oppRig;
  bool resetRotFlag = false;
  bool flyDownTriggerFlag = false;
  bool weighPoleTriggerFlag = false;
  bool zigZagTriggerFlag = false;
  bool goLeft = false;
  bool goRight = false;

  // The run speed of one frame: (0.1 + speedMultiplier x 0.5625) x dt x 100 / 1.66.
  static float runStep(float speedMultiplier, float dt);
  // The world gravity an enemy at height y writes (y > 0 only).
  static ng::Vec3 gravityAt(float y) { return {0, -9.8f - 0.65f * y, 0}; }
  // Which trick a draw in [0, 5) plays (1..5).
  void playTrick(int trick);

  void onWake() override;
  void onDestroy() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;
  void onCollisionEnter(const ng::Collision& c) override;

  // Timed routines that nothing in the game starts.
  ng::Routine delayJump(float delay, float jumpHeight, float jumpDist, ng::Handle<ng::Transform> landing);
  ng::Routine OppMoveLeftEffect(float time, float toX);
  ng::Routine OppMoveRightEffect(float time, float toX);
  ng::Routine ResetOppRotation();
  ng::Routine OppZigZagLeftEffect(float toX);
  ng::Routine OppZigZagRightEffect(float toX);
  ng::Routine ResetTriggerFlag(float delay);
  ng::Routine ResetFlyDownTriggerFlag(float delay);
  ng::Routine ResetWeighPoleTriggerFlag(float delay);
  ng::Routine ResetZigZagTriggerFlag(float delay);

 private:
  void moveOpponents();
};

class MovementIfTriggered : public ng::Component {
 public:
  ng::Handle<OpponentMovement> oppMovScript;
  float offTime = 6;
  bool BackColliderFlag = false;
  bool FrontColliderFlag = false;
  std::string myVehicleName;
  float oppRotSpeed = 0;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine OffVehicle(float time);
  void DisableVehicleOpponents();
  bool warned_ = false;
};

class OppHorizontalMovement : public ng::Component {
 public:
  static inline ng::Handle<OppHorizontalMovement> instance;
  ng::Handle<OpponentMovement> oppMovScript;
  bool FarColliderFlag = false;
  bool NearColliderFlag = false;

  void onTriggerEnter(ng::Collider& other) override;
};

class OpponentRigidbody : public ng::Component {
 public:
  bool triggerRgFlag = false;
  float oppYPos = 0;

  void onTriggerEnter(ng::Collider& other) override;
};

class OpponentCollision : public ng::Component {
 public:
  static constexpr ng::Vec3 kPush{5, 0, 5};
  bool oppCollidedFlag = false;

  void onFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;
  void onCollisionExit(const ng::Collision& c) override;

  // The rider touches an enemy: a contact with an "Opponent" was reported in the latest physics step.
  bool touching() const;

 private:
  void touch(const ng::Collision& c);
  bool touched_ = false;
  float touchedAt_ = -1;  // the fixed time of the step that reported it
};

class TimeScaleTriggerScript : public ng::Component {
 public:
  static inline ng::Handle<TimeScaleTriggerScript> instance;
  static inline float timeScaleSpeed = 0;
  // The slow motion of the hint and the badge's shape while it grows.
  static constexpr float kSlowScale = 0.25f;
  static constexpr ng::Vec3 kBadgeStart{0.25f, 0.3f, 1.8f};
  static constexpr ng::Vec3 kBadgeFull{0.25f, 0.8f, 1.8f};

  ng::Handle<OpponentMovement> oppMovScript;
  ng::Handle<ng::Transform> HitBadge;
  bool FarColliderFlag = false;
  bool collideFlag = false;
  bool missedFlag = false;
  ng::Vec3 toScaleHitBadge{};
  bool resetTimeScaleFlag = false;

  void onWake() override;
  void onDestroy() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

  // Timed routines that nothing in the game starts.
  ng::Routine ResetColliderFlag(float delay);
  ng::Routine ResetMissedFlag(float delay);

 private:
  ng::Routine HitBadgeEntryEffect();
};

class HitBadgeScript : public ng::Component {
 public:
  ng::Handle<ng::Transform> HitBadge;
  ng::Vec3 toScaleHitBadge{};
  bool hitMeColliderFlag = false;
  bool flag = false;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider&) override {}

  // The badge's entry; nothing in the game starts it.
  ng::Routine HitBadgeEntryEffect();
};

// ---- Holders of authored values: nothing reads them.

class OppJumpScript : public ng::Component {
 public:
  float jumpHeight = 60;
  float jumpDist = 80;
  ng::Handle<ng::Transform> toPos;
};

class OppMoveDownLerp : public ng::Component {
 public:
  static inline ng::Handle<OppMoveDownLerp> instance;
  ng::Handle<ng::Transform> toPos;
  void onWake() override { instance = this; }
};

class OppMoveUpLerp : public ng::Component {
 public:
  ng::Handle<ng::Transform> toPos;
  float moveToSpeed = 2;
};

class OpponentInitializer : public ng::Component {
 public:
  std::vector<std::shared_ptr<ng::Template>> enemyPrefabs;
  float ragdollScalingFactor = 0.5f;
};

class OpponentMoveDirection : public ng::Component {
 public:
  bool GoLeft = false;
  bool GoRight = false;
  float MinRange = 0;
  float MaxRange = 0;
  float speed = 1.5f;
};

class ZigZagTrigger : public ng::Component {
 public:
  bool GoLeft = false;
  bool GoRight = false;
  float toPosValue = 0;
  float speed = 1.5f;
};
