#pragma once
// Spinning tops of the runner mode:
//
//   WhirloPlayerDeathEffect  spins in quarter turns with a wobble that widens by 1 degree a cycle; at 25
//                            degrees it topples: its parent tilts over in four steps and comes to rest
//   WhirloFlickeringEffect   the settling counterpart: sets its tilts (nothing starts its cycle)
//   WhirloPlayerRot          spins a top model with the runner rider's forward speed
//   WhirloRotPos             drifts an object sideways and forward
//   RotationaWhirloKeyboard  a keyboard desk test
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/quat.h"

// The quarter-turn cycle both tops share: poses A..E of one cycle, built from the tilts and the yaw
// multiplier as they stand in this step.
struct WhirloPoses {
  static ng::Quat pose(int i, float startRotation, float left, float right, float multiplier);
};

class WhirloPlayerDeathEffect : public ng::Component {
 public:
  float endTime = 0.1f;
  float RightRotateAngle = 0;
  float LeftRotateAngle = 0;
  float StartRotation = 0;
  int whirloVelocity = 0;
  bool speedAchieved = false;
  float rotationMultiplier = 90;

  void onFirstFrame() override;

  ng::Routine PlayerFlickeringCoroutine();
  ng::Routine SecondTransition();
  ng::Routine ThirdTransition();
  ng::Routine FourthTransition();
  ng::Routine PlayerDeathEffectCoroutine();
  ng::Routine PDSecondTransition();
  ng::Routine PDThirdTransition();
  ng::Routine PDFourthTransition();

 private:
  // One quarter of the spin: from pose `from` to pose `to` over `endTime`.
  ng::Routine quarter(int from, int to);
  // One of the fall's four phases on the parent.
  ng::Routine fallPhase(int phase);
  bool warned_ = false;
};

class WhirloFlickeringEffect : public ng::Component {
 public:
  bool isOpponent = true;
  bool isBoss = false;
  float endTime = 0.1f;
  float RightRotateAngle = 0;
  float LeftRotateAngle = 0;
  float StartRotation = 0;
  int whirloVelocity = 0;
  bool speedAchieved = false;
  float rotationMultiplier = 90;

  void onFirstFrame() override;

  ng::Routine FirstTransition();
  ng::Routine SecondTransition();
  ng::Routine ThirdTransition();
  ng::Routine FourthTransition();

 private:
  ng::Routine quarter(int from, int to);
};

class WhirloPlayerRot : public ng::Component {
 public:
  ng::Handle<ng::Transform> whirloObj;
  void onFrame() override;
};

class WhirloRotPos : public ng::Component {
 public:
  float moveSpeed = 5;
  ng::Vec3 sideDirectionRight{};
  ng::Vec3 sideDirectionLeft{};
  ng::Vec3 forwardDirection{};
  ng::Vec3 tempPos{};

  void onFirstFrame() override;
  void onFrame() override;
};

class RotationaWhirloKeyboard : public ng::Component {
 public:
  float rotationAngle = 0;
  void onFrame() override;
};
