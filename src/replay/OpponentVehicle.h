#pragma once
// The opponents: each is a vehicle glued frame by frame onto its replayed ghost. It shows exhaust and
// boost from the effects channel, ranks itself at the finish trigger, takes damage from the player's
// bullets and explodes when its health runs out. Around it: the ground probe, the floating icon, the
// per-level icon and health table, the rider animation handler and the small data holders.
//
//   OpponentVehicle          wake, set-up routine (waits for the ghost), following, finish, shot down
//   OppGroundTrigger         ray down as long as its box
//   FollowOpponentPosition   icon above the ghost
//   IconPositions            icon positions, images and starting health of the three opponents
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "replay/GhostLinks.h"
#include "rider/AnimationHandler.h"
#include "rider/PlayerVehicle.h"

namespace ng {
class ParticleSystem;
class Template;
class Texture;
class Material;
class AudioClip;
class MeshRenderer;
}  // namespace ng
class ResetGunTransform;

// The rider on an opponent's vehicle: leans by its lean value while the model has the lean clips.
class OpponentAnimationHandler : public AnimationHandler {
 public:
  float temp = 0;
  void onWake() override { SetAnimation(); }
  void onFrame() override;
  void EnableAnimation() { SetAnimation(); }
  void StopAnimation() { setRidingSpeed(0); }
  void OnDeactiveHelpScreen() { setRidingSpeed(1); }
  void DestroySelf();
};

class OppGroundTrigger : public ng::Component {
 public:
  bool isOppGrounded = false;
  ng::RaycastHit hit;
  ng::Handle<ng::BoxCollider> col;
  void onFirstFrame() override;
  void onFrame() override;
};

class FollowOpponentPosition : public ng::Component {
 public:
  static inline ng::Handle<FollowOpponentPosition> instance;
  ng::Handle<ng::SceneObject> mat;
  ng::Handle<ng::Transform> target;
  float _xVel = -1, _yVel = 1.7f, _zVel = 1;
  ng::Vec3 myRotation{};
  bool followPosition = true;
  bool followRotation = false;
  float yAngle = 0;
  void onWake() override { instance = this; }
  void onFrame() override;
};

class IconPositions : public ng::Component {
 public:
  static inline ng::Handle<IconPositions> instance;
  ng::Vec3 Opp1IconPosition{}, Opp2IconPosition{}, Opp3IconPosition{};
  std::shared_ptr<ng::Texture> Opp1IconImage, Opp2IconImage, Opp3IconImage;
  int Opp1Health = 100, Opp2Health = 100, Opp3Health = 100;
  std::array<ng::Vec3, 3> oppIconPositions{};
  std::array<std::shared_ptr<ng::Texture>, 3> oppIconImages{};
  void onWake() override;
};

// Shows the destroyed opponent's icon on its wreck marker.
class OpponentDeadImage : public ng::Component {
 public:
  ng::Handle<ng::MeshRenderer> matImg;
};
class OpponentCarBlastParticel : public ng::Component {
 public:
  static inline ng::Handle<OpponentCarBlastParticel> instance;
  void onWake() override { instance = this; }
};
class OpponentCarBlastParticel1 : public ng::Component {
 public:
  static inline ng::Handle<OpponentCarBlastParticel1> instance;
  void onWake() override { instance = this; }
};

class OpponentVehicle : public Vehicle, public OpponentVehicleLink {
 public:
  // ---- Race-wide.
  // Set when an opponent knocks the player down, so the lose menu shows its hit text.
  static inline bool isPlayerGotHit = false;
  static inline int countTrigger = 0;
  static inline int plrReachedFlag = 0;
  static inline int playerRank = 0;
  static int CountTrigger() { return countTrigger; }

  // ---- Authored and live state.
  std::vector<std::string> characterNames;
  ng::Handle<OpponentAnimationHandler> opponentAnimChar;
  ng::Event<> OnTargetSet;
  std::string currentCharacterName;
  int crashFlag = 0;
  ng::Handle<ng::SceneObject> ragdoll;
  std::shared_ptr<ng::Template> ragdollPrefab;
  int l_ast = 1111;
  std::shared_ptr<ng::Template> boostEff;
  ng::Handle<ng::SceneObject> boostEffRef;
  std::shared_ptr<ng::Template> particleEff;
  ng::Handle<ng::ParticleSystem> particleEffRef;
  std::shared_ptr<ng::Template> lvlCompletedBar;
  ng::Handle<ng::MeshRenderer> lvlCompletedBarRef;
  ng::Handle<ng::SceneObject> crown, crownRef;
  // This opponent's podium figure (the podium comes later); hidden and carried on the ghost.
  ng::Handle<ng::SceneObject> dummyOpp;
  int flag = 0;
  std::vector<ng::Handle<ng::SceneObject>> traxs;
  int myRank = 0;
  ng::Handle<ng::SceneObject> particleSystem;
  int collisionFlag = 0;
  float alphaValue = 1;
  float spacing = 7;
  float duration = 1;
  std::shared_ptr<ng::Material> transparentMaterial;
  std::vector<std::shared_ptr<ng::Material>> transparentRenderers;
  float maxOpacityValue = 1, minmumOpacityValue = 0.4f;
  int opponentHealth = 100;
  std::shared_ptr<ng::Template> blastParticle, deadParticle;
  std::shared_ptr<ng::AudioClip> blastAudio;
  ng::Handle<OppGroundTrigger> oppGroundTriggerScript;
  bool isFullyDamaged = false;
  bool isOppReached = false;
  bool shootOutOfCamera = false;
  std::vector<std::shared_ptr<ng::Template>> gunPrefab;
  std::vector<ng::Handle<ng::SceneObject>> oppGunRef;
  std::vector<ng::Handle<ResetGunTransform>> gunTransform;
  int count = 0;
  // The set-up routine has run (collider, effects and guns are on the ghost).
  bool setUpDone = false;

  // ---- What the ghost engine calls.
  void activate() override { object().setActive(true); }
  void SetTarget(ng::Transform* ghost) override;
  void AddToList(std::shared_ptr<ng::Material> material) override { transparentRenderers.push_back(std::move(material)); }
  void setEffects(float p, float b) override {
    particeEffValue = p;
    boostEffValue = b;
  }

  void Shoot();
  // Gives tyre-track follower `count` the object as its target and keeps the object's material.
  void SetTrax(ng::SceneObject* t);
  // The ghost look's fades: 1 fades in to full opacity, 0 fades out toward the minimum until
  // ResetOpponentTag marks the opponent; other values do nothing.
  ng::Routine HandleTransparent(float isOpaque);
  // After `delay` seconds ends a running fade-out of `opponent` (if it still exists).
  ng::Routine ResetOpponentTag(ng::Handle<OpponentVehicle> opponent, float delay);
  void HandleOppTransparent(float alpha);
  // The boost display step: 1 shows the effect (and becomes 2), 0 hides it (and becomes -1); other values
  // change nothing.
  void boostStep();
  // The finish (opponent side of the finish ranking).
  void HandleTrigger(ng::Collider& finish);
  // The player's bullet hit: damage and, at 0, the destruction.
  void TakeBullet(ng::SceneObject& other);
  // The box a bullet without a body of its own hits (the shipped vehicles carry no collider, which would
  // disturb the bike's physics): centre relative to the vehicle, half sizes in x and y. The game is seen
  // from the side, so the box takes every lane.
  ng::Vec3 shotBoxCentre{0, 0.9f, 0};
  ng::Vec3 shotBoxHalfSize{1.1f, 0.9f, 0};
  // Where a bullet moving from `from` to `to` in one frame enters the box, as a fraction of the move
  // (0 when it starts inside), or -1 when it misses.
  float shotBoxEntry(ng::Vec3 from, ng::Vec3 to);
  // The label for a destruction d units ahead of the bike: 1 below 20, else d / 10.
  static std::string milesText(int d);

  void onWake() override;
  void onFirstFrame() override;
  void onAfterFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void onTriggerStay(ng::Collider& other) override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onPhysicsStep() override;

 private:
  ng::Handle<ng::Collider> finish_;
  ng::Routine setUpRoutine();
  void setGhostAlpha(float alpha);
  void setGhostBlend(float mode);
  ng::Routine HandleCrashEvent();
  void destroyed();
};

// The point the opponents' shooting zones aim at (on the player's bike, tagged "opponent"). It carries no
// collider: the zones test it against their own boxes every physics step, so the bike's physics is not
// touched.
class ShootTarget : public ng::Component {
 public:
  static inline ng::Handle<ShootTarget> instance;
  void onWake() override { instance = this; }
};

// An opponent's shooting zone: while a collider tagged "opponent" (the player's shoot target) stays in it
// and the opponent is on screen, it fires a volley every `fireRate` seconds of real time.
class OpponentShooting : public ng::Component {
 public:
  float triggerDetectionTime = 0.25f;
  ng::Handle<OpponentVehicle> oppVehicle;
  ng::Handle<ng::Transform> oppVehicleTransform;
  // The gun the zone drives: the opponent's first mounted gun, once mounted.
  ng::Handle<ResetGunTransform> gunTransform;
  bool isInColliding = false;
  float timer = 0;
  float maxDetectionTime = 0;
  float triggerStayTime = 0.25f;
  float updateInterval = 0;
  double lastInterval = 0;
  float finalBarrelRot = 0;
  ng::Vec3 viewPos{};
  bool isInCamView = false;

  // One stay step with the frame time and the real time now.
  void stayStep(float dt, double now);
  void exitStep();
  void onWake() override;
  void onFirstFrame() override;
  void onTriggerStay(ng::Collider& other) override;
  void onTriggerExit(ng::Collider& other) override;
  // The shoot target inside or outside the zone's box, as a stay or a leave.
  void onPhysicsStep() override;

 private:
  bool accepts(const ng::SceneObject& other) const;
  bool targetInside_ = false;
  bool bindGun();
};
