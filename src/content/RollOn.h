#pragma once
// An enemy rider's knock-off: the normal model, the ragdoll that replaces it, the spark and the boom.
// `hitEffect` is bound in the scene (the enemy's own trigger plays a clip whose event calls it); it throws
// the ragdoll ahead of the rider, and the slow-motion hint and the rider's celebration read the statics.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class Template;
}
class OpponentMovement;

class RollOn : public ng::Component {
 public:
  // The most recently woken knock-off; every enemy reads its `rollFlag`.
  static inline ng::Handle<RollOn> instance;
  static inline bool groundTriggerFlag = false;
  // An enemy was knocked off. Raised by `hitEffect`; it stays up for the rest of the scene (cleared when a
  // knock-off wakes and by the rider's celebration), so a level's first hint is its only one.
  static inline bool oppRollOnFlag = false;
  // The boom has been shown: one boom per scene load.
  static inline bool boomParticleLaunchedFlag = false;
  // Read by the rider's celebration; nothing writes it.
  static inline bool play_playeranimation = false;

  float moveSpeed = 5;
  ng::Handle<ng::Transform> sparkParticle;
  ng::Handle<ng::SceneObject> enemyRag;
  ng::Handle<ng::SceneObject> mainEnemy;
  ng::Handle<ng::Transform> enemyParent;
  std::vector<std::shared_ptr<ng::Template>> enemyHitParticlePrefab;
  ng::Vec3 prevPosition{};
  bool rollFlag = false;
  ng::Vec3 collisionPosition{};
  ng::Vec3 sideDirectionRight{};
  ng::Vec3 sideDirectionLeft{};
  ng::Vec3 forwardDirection{};
  bool dirLeftFlag = false;
  bool dirRightFlag = false;
  float particlePosAdjuster = 0.45f;
  float count1 = 0;
  float count = 0;
  float count2 = 0;
  ng::Handle<OpponentMovement> oppMovComp;
  bool triggerFlag = false;
  bool hitEffectCalled = false;

  // The knock-off: once per component, later calls do nothing.
  void hitEffect();

  void onWake() override;
  void onDestroy() override;
  void onFirstFrame() override;

  // Timed routines that nothing in the game starts; reachable by name from a scene binding.
  ng::Routine enemyRagdol();
  ng::Routine wait_hereNow();
  ng::Routine please_Wait();
  ng::Routine DisableSparkParticle(float delay);
  ng::Routine ResetRollOnCollisionFlag(float delay);

 private:
  ng::Routine BlowBoomParticle();
  ng::Routine handleEnemyRagPos();
  bool warned_ = false;
};
