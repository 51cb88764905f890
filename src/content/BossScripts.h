#pragma once
// What a boss level shows around the rider's boss sequence:
//
//   BossLevelTextEffect   two instruction texts that fade in, grow, shrink and fade out once, from the
//                         first frame the game has started (about 7.25 s)
//   BossRotateCoroutine   the boss model turns toward `rotateY` while a second routine pulls it back
//   BossNaughtyAnim       a portal: a "Boss" collider entering it draws the boss toward a target point
//   MissedBossDashEffect  the boss's dash at the rider; only its set-up runs (nothing starts the dash)
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/quat.h"

namespace ng {
class Text;
class Material;
}  // namespace ng

class BossLevelTextEffect : public ng::Component {
 public:
  std::vector<ng::Handle<ng::Text>> instructionText;
  bool isLevelStart = false;
  bool istextEffectCompPresent = false;

  void onFirstFrame() override;
  void onFrame() override;

  ng::Routine FirstTextLerp(float time);
  ng::Routine SecondTextLerp();
  ng::Routine FadeOutFirstTextLerp(float time);
  ng::Routine FadeOutSecondTextLerp(float time);

 private:
  bool texts_ = false;  // both texts are there
};

class BossRotateCoroutine : public ng::Component {
 public:
  float rotateY = 130;
  bool SecondFlag = false;

  void onFirstFrame() override;

  ng::Routine BossTurnAnim();
  ng::Routine BossTurnAnimPhaseII();
};

class BossNaughtyAnim : public ng::Component {
 public:
  ng::Handle<ng::Transform> boss;
  ng::Handle<ng::Transform> targetPos;
  ng::Handle<ng::Transform> PortalParticleObj;
  ng::Handle<ng::Transform> facialObj;
  ng::Vec3 resetFacialPos{};
  float endTime = 0.5f;
  float lerpSpeed = 3;
  bool movementFlag = false;
  int objCount = 0;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void ResetFacialExpBoss();

  ng::Routine OffPortalParticleCoroutine(float time);
  ng::Routine MoveAtTargetPos();

  // Active objects in the hierarchy under (and with) `t`.
  static int countActive(const ng::Transform& t);

 private:
  bool warned_ = false;
};

class MissedBossDashEffect : public ng::Component {
 public:
  static inline ng::Handle<MissedBossDashEffect> instance;
  static inline bool missGameOverFlag = false;

  ng::Handle<ng::Transform> Player;
  ng::Handle<ng::Transform> cam;
  ng::Vec3 tempPlayerVelocity{};
  bool missedFlag = false;
  ng::Handle<ng::SceneObject> CamParent;
  bool bossDashFlag = false;
  bool rollOffFlag = false;
  bool playerAddRgFlag = false;
  bool playerNearFlag = false;
  bool playerForceFlag = false;
  float playerX = 0;
  ng::Quat toRotationTemp = ng::Quat::identity();
  std::shared_ptr<ng::Material> assignedMat;

  void onWake() override;
  void onDestroy() override;
  void onFirstFrame() override;
  void onFrame() override;

  // The dash; nothing in the game starts these.
  ng::Routine CamAnimation(ng::Quat toRotation);
  ng::Routine bossDashEffectCoroutine();
  ng::Routine ReverseCamAnimation();
};
