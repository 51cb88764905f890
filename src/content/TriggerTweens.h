#pragma once
// Race-mode triggers that turn or scale their target.
//
//   RotateToTrigger  turns the target to authored world angles when the rider or an opponent enters, and
//                    can throw the race bike straight up (a 2 s lock between throws)
//   ScaleToTrigger   scales the target when anything enters; a crash of the race bike puts the scale back
#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

class RotateToTrigger : public ng::Component {
 public:
  ng::Handle<ng::Transform> droppingCube;
  // Target world Euler angles; -999 keeps the target's angle on that axis.
  float xRange = -999.0f, yRange = -999.0f, zRange = -999.0f;
  float fallingTime = 1.0f;
  ng::EaseType effectType = ng::EaseType::easeInQuad;
  ng::LoopType loopType = ng::LoopType::none;
  bool isCastleJump = false;
  float force = 0.0f;
  bool jumpFlag = false;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine unlockLater();
  content::MissingReferences missing_;
};

class ScaleToTrigger : public ng::Component {
 public:
  ng::Handle<ng::Transform> droppingCube;
  // Target local scale; -999 keeps the target's scale on that axis.
  float xRange = -999.0f, yRange = -999.0f, zRange = -999.0f;
  float fallingTime = 1.0f;
  // The target's local scale before the first frame.
  ng::Vec3 oldPosition{};
  // A scale tween has run and no crash has undone it yet.
  bool didMoved = false;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  content::MissingReferences missing_;
};
