#pragma once
// The runner-mode rider: drives forward along +z on its own while on the ground, steers sideways from the
// touch pad, is thrown into tricks by boost pads, scores air time at landing, breaks prop piles, and
// completes the level at its distance. Kill, fall and the boss focus are its own routines too; the
// sensors that raise the deadly hits are in rider/RunnerSensors.h.
#include <memory>
#include <set>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/math/quat.h"
#include "platform/physics/rigidbody.h"

namespace ng {
class Animation;
class Animator;
class Camera;
}  // namespace ng
class BikeRefHolder;

class MovementController : public ng::Component {
 public:
  static inline ng::Handle<MovementController> instance;
  static inline bool isInPlayScene = false;

  ng::Handle<ng::SceneObject> bike_Rotate;
  ng::Handle<ng::SceneObject> pc6_forWheelie;
  float count = 0;
  bool check_Once = false;
  float count1 = 0;
  ng::Handle<ng::SceneObject> playermain_body;
  ng::Handle<ng::Animation> playermain_anim;
  ng::Handle<ng::SceneObject> character;
  ng::Handle<ng::SceneObject> dummy;
  ng::Handle<ng::SceneObject> bike;
  ng::Handle<ng::SceneObject> bike_Chain;
  ng::Handle<ng::SceneObject> motorCycle_Bike;
  ng::Handle<ng::SceneObject> smokeParticle;
  ng::Vec3 hitForce{};
  ng::Handle<ng::SceneObject> scoreEffect;
  int topSpeed = 200;
  float accelleration = 50;
  float brakePower = 50;
  float normalBrakePower = 0;
  float brakeStartPoint = 0;
  ng::Vec3 moveDirection{};
  ng::Handle<ng::Rigidbody> playerRig;
  float screenWidth = 0;
  int gameOver = 0;
  ng::Quat targetRotaion = ng::Quat::identity();
  bool triggerFlag = false;
  int heightFlag = -1;
  float angle = 0;
  float degrees = 0;
  // Set while the rider touches an object tagged "ground" (on a landing faster than 10 and while a
  // contact stays), cleared when it leaves one.
  bool isGrounded = false;
  bool isLevelComplete = false;
  bool isDead = false;
  bool reverseEnabled = false;
  bool charHit = false;
  float airTime = 0.0f;
  float distanceCovered = 0;
  bool pointsGiven = false;
  bool bonusShown = false;
  int airTimePoints = 0;
  ng::Handle<ng::Animator> bikeAnimator;
  ng::Handle<ng::SceneObject> namePosPlane;
  ng::Handle<ng::SceneObject> GrayScaleCamera;
  std::shared_ptr<ng::Template> landParticlePrefab;
  ng::Handle<ng::SceneObject> cam;
  bool bloomLerpFlag = false;
  bool addForceFlag = false;
  ng::Handle<ng::Animation> anim, anim2;
  bool worriedFlag = false;
  bool timerStart = false;
  float timer = 0;
  bool rotateFlag = false;
  ng::Handle<ng::Camera> cameraComp;
  ng::Handle<ng::SceneObject> bossTemp;
  int oldMask = 0;
  int BossFocusAnimLayerMask = 0;
  bool bossTurnFlag = false;
  bool playerBoostJump = false;
  ng::Handle<ng::Rigidbody> motorCycleRig;
  bool motorCycleFallingFlag = false;
  bool prop3Flag = false;
  ng::Handle<BikeRefHolder> selectedPlayerRef;
  ng::Handle<ng::SceneObject> character_Mesh;
  ng::Handle<ng::SceneObject> motorCycle_frontWheel, motorCycle_rearWheel;
  ng::Handle<ng::Transform> startPoint;
  bool levelFinishEffectFlag = false;
  bool startEngineFlag = false;
  float initialX = 0;
  bool boosting = false;
  float groundY = 0;
  int isTouched = 0;
  int braking = 0;
  int objectCount = 0;
  std::string trigger = "empty";
  bool recorded = false;

  // The push factor of one thrust routine at forward speed vz against top speed `top`: 4, 3, 2, 1, or 0
  // in the gaps between the bands (at top/4 and top/3 exactly, and from top/2 to top/1.8).
  static int thrustFactor(float vz, int top);
  // The height band reached from `band` at height y in one physics step.
  static int nextHeightBand(int band, float y);

  void performWheelie(float duration);
  void moveToGameplay(ng::Vec3 toPoint, float offsetZ);
  void moveToHome(ng::Vec3 toPoint);
  void moveonTouch() {}
  void killCharacter();
  void playerFallEffect(int forceType);
  void BikeFallEffect(int forceType);
  void playerFinishAnim();

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onAfterFrame() override;
  void onPhysicsStep() override;
  void onDestroy() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;
  void onCollisionExit(const ng::Collision& c) override;
  void onTriggerEnter(ng::Collider& other) override;
  void onTriggerStay(ng::Collider& other) override;

 private:
  ng::Routine thrust();
  ng::Routine engineStart();
  ng::Routine animationSetup();
  ng::Routine landingAnimation();
  ng::Routine wheelie(float d);
  ng::Routine clearBoosting();
  ng::Routine clearProp3();
  ng::Routine dropFallingDead(ng::Handle<ng::Rigidbody> body);
  ng::Routine removePiece(ng::Handle<ng::SceneObject> piece);
  ng::Routine fallEnd();
  ng::Routine looseBikeSettle();
  ng::Routine finishAnimation();
  ng::Routine bossVelocity();
  ng::Routine bossTurn();
  ng::Routine cameraFlight();
  ng::Routine returnFlight();
  ng::Routine TurnOffPlayerRagdoll(float offTime);
  ng::Routine delayedScoreText(float delay);

  // The clip and animator calls live in MovementControllerAnim.cpp (the animation and the drawing
  // headers cannot share one file).
  void setupEndClips();
  void crossFadeBike(const char* state);
  void playEndClip(int n);
  void switchOffBikeAnimator();
  void killEffect();
  void startBossFocus();
  void landingDust();
  void breakPile(ng::Transform& pile, float mass, bool stopAtDropTrigger);
  void singleProp(ng::Collider& prop);
  void pushPile(ng::Collider& trigger);
  void sideBoost(float vx);
  ng::Vec3 velocity() const;
  void setVelocity(const ng::Vec3& v);
  void addAcceleration(const ng::Vec3& a);
  // One log line per missing object, for the scene this rider is in.
  bool present(bool ok, const char* what);
  std::set<std::string> reported_;
  bool focusMaskTaken_ = false;
};
