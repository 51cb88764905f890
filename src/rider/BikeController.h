#pragma once
// The race bike: five rigid bodies (frame, front fork, front wheel, rear fork, rear wheel) driven along
// world +x in the x-y plane. The race HUD writes the target speed `xVelocity` every frame; every physics
// step the bike pulls the frame and both wheels toward it, finds the ground with rays and leans the frame
// to the slope; every frame it scores flips, runs the boost and turns a detected crash into the lose
// sequence.
//
//   Rules (pure, testable without a world)   pulledVelocity, applyGroundHit, scoreFlip, slopeLean
//   Lifecycle                                onWake, onFirstFrame, InitConfig, SetCollisions
//   Physics step                             onPhysicsStep
//   Frame step                               onFrame: exhaust, boost phase, flips, crash, effects channel
//   Operations for other parts               EnableBoost, SpeedUp, StartAccelerate, ChangeAttribute, ...
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"

class GamePlayUIManager;
class VehicleEffect;

class BikeController : public ng::Component {
 public:
  // ---- Class-wide race state.
  static inline ng::Handle<BikeController> instance;
  // A crash was detected (contact handling sets it); cleared by InitConfig.
  static inline bool crash = false;
  // The crash has been handled: parts hidden, lose sequence started; cleared by InitConfig.
  static inline bool crashed = false;
  static inline bool isControllable = true;
  static inline bool isOnRamp = false;
  static inline int onGroundValue = 0;
  static inline ng::Vec3 plrStartingPosition{};
  static int OnGroundValue() { return onGroundValue; }

  // ---- Authored parts and effects.
  // The frame.
  ng::Handle<ng::Rigidbody> body;
  ng::Handle<ng::SceneObject> frontFork, frontWheel, rearFork, rearWheel;
  // The exhaust.
  ng::Handle<ng::ParticleSystem> particleSystem;
  ng::Handle<ng::SceneObject> boastPS;
  // Objects recorded for the player's run; element 0 carries the effects channel.
  std::vector<ng::Handle<ng::Transform>> GhostableTargets;
  ng::Handle<ng::SceneObject> winEffect;

  // ---- Tuning and state.
  float speed = 60.0f;
  float inAirRotationSpeed = 15.0f;
  float heightForFlip = 10.0f;
  float xVelocity = 0.0f;
  bool accelerate = false;
  bool brake = false;
  bool onGround = false;
  bool inAir = false;
  bool flip = false;
  // 0 idle; 1 a credited flip finished its meter animation; -2 "Ground" touched after that; 2 boosting.
  int flipFlag = 0;
  float boostTime = 4.0f;
  float actualBoostTime = 4.0f;
  float _effTime = 0.0f;
  float actualSpeed = 60.0f;
  // Effects channel: x exhaust emission rate, y boost flag 1/0, z 0.
  ng::Vec3 extraRecordingValues{};
  int layerMask = -513;
  float targetAngle = 0.0f;
  bool accelerateFlag = false;
  bool isInPlayScene = false;
  float inputXValue = 0.0f;
  bool left = false;
  bool leftORright = false;
  // The exhaust rate the effects channel records, and the one the exhaust shows (25 while boosting).
  float emissionRate = 0.0f;
  float visibleEmissionRate = 0.0f;

  // ---- Looked up when the bike wakes, and the last hit of each ray.
  ng::Handle<ng::Collider> rearWheelCollider, frontWheelCollider;
  ng::Handle<ng::Rigidbody> rearWheelRb, frontWheelRb;
  ng::RaycastHit hit, hit2, hitN1, hitN_New, hitTest1;

  // ---- Guns: trigger parts and barrels recoil on each shot, the barrels spin while firing.
  std::vector<ng::Handle<ng::Transform>> gunTrigger;
  std::vector<ng::Handle<ng::Transform>> gunBarrel;
  std::vector<ng::Handle<ng::Transform>> gunSpawnPoint;
  std::shared_ptr<ng::Template> _bullet;
  ng::Handle<ng::SceneObject> muzzle;
  float gunfiringRate = 1.24f;
  float gunTriggerMoveRate = 1.4f;
  float gunBarrelMoveRate = 1.4f;
  float reloadSpeed = 0.1f;
  // Degrees per second of the barrels' spin; the spin a shot restarts from is taken from it at wake.
  float barrelRotateSpeed = 0.0f;
  float barrelStartSpeed = 0.0f;
  bool isBarrelRotating = false;
  // Rest local positions, in the order of the part lists, captured on the first frame.
  std::vector<ng::Vec3> gunTriggerStartPos, gunBarrelStartPos;

  // ---- Rules.
  // The velocity pull of one body for one step: toward (target x, v.y - extra gravity, 0) with factor
  // dt x c, clamped to 1.
  static ng::Vec3 pulledVelocity(ng::Vec3 v, float xTarget, float extraGravity, float dt, float c);
  // The ground ray's verdict: hitSomething / hitTag of the rear wheel's ray.
  void applyGroundHit(bool hitSomething, const std::string& hitTag);
  // Flip scoring for the frame's world z angle in degrees [0, 360).
  void scoreFlip(float zDegrees);
  // The frame's next local z angle when leaning toward targetAngle, or z itself when no lean applies.
  static float slopeLean(float z, float targetAngleDeg, bool accelerating, float dt);

  // ---- Operations for other parts.
  void EnableBoost();
  void SpeedUp();
  void StartAccelerate();
  void ChangeAttribute(VehicleEffect* vc);
  void ResumeGame();
  // Level launch triggers: adds direction x amountOfForce as an acceleration to the frame and
  // (0, 1, 0) x amountOfForce to the forks and wheels.
  void VehicleJumpTrajectory(ng::Vec3 direction, float amountOfForce);
  // All five bodies kinematic; dynamic again 0.5 s later.
  void MakeVehicleKinematic();
  void CheckOnGround();
  // Recoil of all triggers or barrels: moved from rest toward -x, back to rest after reloadSpeed.
  void ShakeGunTrigger();
  void ShakeGunBarrelTrigger();
  // One physics step of the barrels' spin.
  void spinBarrels(float dt);
  void setAccelerate(bool v) { accelerate = v; }
  bool getAccelerate() const { return accelerate; }
  void setBrake(bool v) { brake = v; }
  bool getBrake() const { return brake; }
  void setleftORright(bool v) { leftORright = v; }
  bool getleftORright() const { return leftORright; }

  // The frame: the object the camera follows and the guns aim along (the root while no frame is set).
  ng::Transform& bodyTransform();
  ng::Vec3 frameVelocity() const;
  // The five bodies in the order the launch operations use: frame, front fork, front wheel, rear fork,
  // rear wheel (missing ones are left out).
  std::vector<ng::Rigidbody*> allBodies() const;

  // Started by name at a crash: one frame later the lose sequence takes over.
  ng::Routine LoadGameOver();
  // Waits frame by frame until a level's TextureContainer is published (a destroyed one reads as absent).
  ng::Routine setPlayerTexture();
  // The texture wait started at the first frame; reads as not running once a container was found.
  ng::RoutineHandle playerTextureWait;
  ng::Routine recoil(std::vector<ng::Handle<ng::Transform>> parts, std::vector<ng::Vec3> rest, float rate);
  void InitConfig();
  void SetCollisions();

  void onWake() override;
  void onFirstFrame() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  void OnHelpScreenDeactiveHandler();
  void On_PlayerFinishedLevel() {}
  void crashStep();
  ng::Routine parkRoutine();
  ng::Routine crownEntryRoutine();
  ng::Routine stopAccelerateRoutine();
  ng::Routine makeDynamicAgain();
  void physicsStepRays(float dt);
  static float boundsHeight(const ng::Handle<ng::Collider>& c);
  ng::Event<>::Id helpScreenHandler_ = 0;
  ng::Handle<GamePlayUIManager> finishedHud_;
};
