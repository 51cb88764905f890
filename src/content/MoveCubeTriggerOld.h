#pragma once
// Race-mode trigger that tweens its target when the rider or an opponent passes, on entry and again on
// exit (or, with onTriggerExit, on exit only), and in its local form can launch the race bike into a
// castle jump: the bike freezes, and `delayJump` seconds later is thrown by `force`.
#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

class MoveCubeTriggerOld : public ng::Component {
 public:
  ng::Handle<ng::Transform> droppingCube;
  // World target of the plain tween (-999 keeps the axis); yRange is also the local tween's local y.
  float xRange = -999.0f, yRange = -999.0f, zRange = -999.0f;
  float fallingTime = 1.0f;
  // Delay of the local tween, seconds.
  float startDelay = 0.0f;
  // The target's world position before the first frame.
  ng::Vec3 oldPosition{};
  bool didMoved = false;
  // Entries use the local tween (and may launch the castle jump).
  bool newArrangement = false;
  ng::LoopType loopType = ng::LoopType::none;
  ng::EaseType effectType = ng::EaseType::easeInQuad;
  bool isCastleJump = false;
  float force = 0.0f;
  float delayJump = 0.0f;
  // The launch lock, 10 s.
  bool forceFlag = false;
  // Authored as "onTriggerExit": refuse entries, the exit acts instead. (The member is renamed only
  // because the exit hook has that name.)
  bool onTriggerExitOnly = false;

  // Puts the target back where it stood before the first frame.
  void resetOnCrash();

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void onTriggerExit(ng::Collider& other) override;

 private:
  bool refuses(const ng::Collider& other) const;
  void localTween();
  ng::Routine launchLater();
  ng::Routine unlockLater();
  content::MissingReferences missing_;
};
