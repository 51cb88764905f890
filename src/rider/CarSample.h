#pragma once
// The car sample: a self-contained four-wheel car on wheel colliders with its own cameras, sounds, skid
// marks and steering-wheel hands. Nothing else in the game uses it; the "CarSample" scene puts it
// together. Most parts reach the car through their `car1` field (`hands` through the car above it), and
// most of them act only while the car's `controlled` flag is set.
//   car            drive, steer, handbrake, drag, back lights, camera switching
//   hands          the driver's hands on the steering wheel, by limb IK between grip sets 1, 3 and 5
//   help           the key help box
//   skidMarks      one per wheel: suspension bumps, skid quads named "Mark" and smoke
//   collisionSound impacts sorted into middle and great bands
//   cameraControl  the mouse orbit view
//   GearBox        the gear from the speed steps, the engine pitch and the dial needles
//   carCamera      the damped chase view that widens with speed
//   AudioControl   engine, skid and rolling sounds from the gearbox and the wheels
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"

namespace ng {
class Animator;
class AudioClip;
class AudioSource;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace ng

class car : public ng::Component {
 public:
  bool controlled = true;
  float Cdrag = 0.2f;
  float steerWheelRotateFactor = 1;
  float maxTorque = 1000;
  float maxBrakeTorque = 1000;
  float MaxWheelRotateAngle = 14;
  float lowestSpeedAtSteer = 45;
  float lowSpeedSteerAngle = 32;
  float highSpeedSteerAngle = 1;
  bool fourWheelDrive = false;
  ng::Handle<ng::Transform> centerOfMass;
  ng::Handle<ng::WheelCollider> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;
  ng::Handle<ng::Transform> frontLeftModel, frontRightModel, rearLeftModel, rearRightModel;
  std::vector<ng::Handle<ng::MeshRenderer>> backLights;
  ng::Handle<ng::Transform> steeringWheel;
  ng::Handle<ng::SceneObject> hands;
  std::vector<ng::Handle<ng::SceneObject>> cams;
  // State, readable in dumps and by the other parts.
  float speed = 0;  // km/h
  float torque = 0;
  float Fdrag = 0;
  float steerAngle = 0;       // degrees on the front wheels
  float wheelAngle = 0;       // degrees the steering-wheel model is turned
  float wheelAngleTarget = 0;
  bool handbrake = false;
  float lightAlpha = 0.5f;
  int currentCamera = 0;

  // The front wheels' angle at this speed (metres per second) and steering input.
  float steerFor(float metresPerSecond, float horizontal) const;
  // The motor torque for this throttle at the current speed and drag.
  float torqueFor(float vertical) const;
  // Whether the handbrake holds for these inputs at this speed (km/h).
  static bool handbrakeHolds(bool jump, float vertical, float kmh);

  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;

 private:
  void selectCamera(int index);
  void setLights(float alpha);
  ng::Rigidbody* body_ = nullptr;
  ng::Color tint_{1, 1, 1, 1};
  ng::Quat wheelRest_ = ng::Quat::identity();
  float wobble_ = 0;
  float wobbleUntil_ = 0;
  bool warnedNoCamera_ = false;
};

class hands : public ng::Component {
 public:
  float ikWeightLeft1 = 1;
  float ikWeightRight1 = 1;
  ng::Handle<ng::Animator> animator;
  // The goals the IK pass reaches for; the hands' remembered grips move them.
  ng::Handle<ng::Transform> leftHandTarget, rightHandTarget;
  ng::Handle<ng::Transform> leftElbowHint, rightElbowHint;
  ng::Handle<ng::Transform> leftGrip1, leftGrip3, leftGrip5, rightGrip1, rightGrip3, rightGrip5;
  float rightHandAngle = 0;  // 0..60 along the hand's stretch of rim
  float leftHandAngle = 0;
  bool rightOpen = false;
  bool leftOpen = false;

  // Where each hand is for a steering-wheel angle: for each, the two grip sets (1, 3 or 5) it lies
  // between, the share of the way, and whether the hand is open.
  struct HandPose {
    int from = 1, to = 1;
    float t = 0;
    bool open = false;
  };
  struct Pose {
    HandPose right, left;
  };
  static Pose poseFor(float wheelAngle);

  void onFirstFrame() override;
  void onFrame() override;
  void onIkPass(int layer) override;

 private:
  struct Grip {
    ng::Vec3 position;
    ng::Quat rotation = ng::Quat::identity();
  };
  Grip gripOf(bool right, int set) const;
  void place(ng::Transform* target, bool right, const HandPose& p);
  Grip left_[3], right_[3];
  bool remembered_ = false;
};

class help : public ng::Component {
 public:
  bool hide = false;
  void onFrame() override;
  void onGui() override;
};

class skidMarks : public ng::Component {
 public:
  float bumpMinForce = 4000;
  float bumpMaxForse = 18000;
  float bumpMinVolume = 0.2f;
  float bumpMaxVolume = 0.6f;
  float minToSlip = 150;
  float skidAt = 5.5f;
  float markWidth = 0.2f;
  bool rear = false;
  ng::Handle<car> car1;
  ng::Handle<ng::WheelCollider> wheel;
  std::shared_ptr<ng::Material> skidMaterial;
  ng::Handle<ng::ParticleSystem> skidSmoke;
  ng::Handle<ng::AudioSource> bump;
  bool skidding = false;
  float previousForce = 0;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void layMark(const ng::Vec3& point, const ng::Vec3& side, const ng::Vec3& normal);
  ng::Vec3 lastLeft_, lastRight_;
  bool hasLast_ = false;
};

class collisionSound : public ng::Component {
 public:
  float middleDamage = 20;
  float greatDamage = 100;
  float interval = 0.1f;
  float intervalRand = 0.4f;
  std::vector<std::shared_ptr<ng::AudioClip>> middleSound;
  std::vector<std::shared_ptr<ng::AudioClip>> greatSound;
  // The mixer the impacts go through; the engine has one, so this names it for the reader.
  std::string masterMixer = "Master";
  ng::Handle<car> car1;
  ng::Vec3 sumImpactVelocity{};
  ng::Vec3 localImpactVelocity{};
  float lastTime = 0;

  enum class Band { none, middle, great };
  struct Impact {
    Band band = Band::none;
    float volume = 0;
  };
  // What an impact of this speed plays, and the volume it asks for.
  Impact impactFor(float speed) const;
  ng::AudioSource* source() const;

  void onFirstFrame() override;
  void onFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;

 private:
  ng::Handle<ng::AudioSource> source_;
};

class cameraControl : public ng::Component {
 public:
  float zoomSpeed = 0.1f;
  float minValueY = -20;
  float maxValueY = 80;
  float distance = 5;
  float smoothTime = 0.1f;
  float xSpeed = 250;
  float ySpeed = 120;
  ng::Handle<ng::Transform> target;
  ng::Handle<car> car1;
  float x = 0, y = 0;

  void onFirstFrame() override;
  void onAfterFrame() override;

 private:
  float xTarget_ = 0, yTarget_ = 0, xVel_ = 0, yVel_ = 0;
};

class GearBox : public ng::Component {
 public:
  ng::Handle<car> car1;
  // The top speed (km/h) of each gear, lowest first.
  std::vector<float> totalSteps;
  float maxPitch = 2.4f;
  float currentPitch = 1;
  int currentGear = 1;
  float rpm = 0;  // 0..1 within the gear
  ng::Handle<ng::Transform> speedNeedle, rpmNeedle;
  float speedNeedleAngle = 260;  // degrees at maxDialSpeed
  float rpmNeedleAngle = 260;    // degrees at the top of a gear
  float maxDialSpeed = 240;
  float pitchSmoothing = 5;

  // The gear (1-based) and the share of the way through it at this speed.
  void gearFor(float kmh, int& gear, float& share) const;

  void onFirstFrame() override;
  void onFrame() override;
};

class carCamera : public ng::Component {
 public:
  ng::Handle<ng::Transform> target;
  ng::Handle<car> car1;
  float height = 1;
  float positionDamping = 3;
  float velocityDamping = 3;
  float distance = 4;
  uint32_t ignoreLayers = 0xffffffffu;
  uint32_t raycastLayers = 0xffffffffu;
  float minFieldOfView = 40;
  float maxFieldOfView = 65;
  float wideAtSpeed = 150;  // km/h at which the view is widest

  float fieldOfViewAt(float kmh) const;

  void onFirstFrame() override;
  void onAfterFrame() override;

 private:
  ng::Vec3 velocity_{};
};

class AudioControl : public ng::Component {
 public:
  ng::Handle<car> car1;
  ng::Handle<GearBox> gearBox;
  ng::Handle<ng::AudioSource> engineSound, skidSound, rollingSound;
  std::vector<ng::Handle<skidMarks>> wheels;
  float maxPitch = 2.4f;

  void onFirstFrame() override;
  void onFrame() override;
};
