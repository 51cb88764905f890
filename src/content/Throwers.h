#pragma once
// Machinery that moves objects into the rider's way:
//
//   ThrowObstacles           runner turret: turns toward the rider, throws obstacles across the road and
//                            fires a "dead" bullet after a blinking warning marker
//   DestroyAfterGrounded     raises one obstacle out of the ground, then removes itself
//   MoveBox                  a container that makes a four-step move once an opponent reaches it
//   PlayerContainerHandler   slides a container tagged "container2" that enters it (…1: tag "container")
//   ContainerAnimation, ContainerRotateAnimationControl, ContainerRotateUp
//                            set an animator flag on any collision
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/quat.h"

namespace ng {
class Template;
class MeshRenderer;
}  // namespace ng

class ThrowObstacles : public ng::Component {
 public:
  ng::Handle<ng::Transform> lookAtTarget;
  std::vector<std::shared_ptr<ng::Template>> ObstaclePrefabs;
  std::vector<std::shared_ptr<ng::Template>> bulletPrefabs;
  ng::Handle<ng::Transform> spawnPoint_Pivot;
  ng::Handle<ng::Transform> spawnPoint;
  float forceMultiplier = 50.0f;
  float turnAngleFactor = 25.0f;
  bool shootWeapon = false;
  int savedTime = 0;
  int dir = 1;
  ng::Handle<ng::MeshRenderer> warningCube;
  bool showWarning = false;
  float warningAlpha = 0.0f;
  ng::Quat toRotate = ng::Quat::identity();
  bool freezeRotation = false;

  void shootWeapons();
  // One throw, as the per-frame step makes when `shootWeapon` is raised.
  void throwObstacle();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Routine warningAndShot();
};

class DestroyAfterGrounded : public ng::Component {
 public:
  std::shared_ptr<ng::Template> obstaclePrefab;
  float obstacleDeployTime = 0.5f;
  void onFirstFrame() override;

 private:
  ng::Routine deploy();
};

class MoveBox : public ng::Component {
 public:
  ng::Vec3 targetPos{};
  float dur = 1.0f;
  ng::Handle<ng::Transform> childContainer;
  ng::Vec3 ccTargetPos{};
  float ccDur = 0.0f;
  ng::Vec3 finalTargetPos{};
  float fDelay = 0.2f;
  float fDur = 0.0f;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine move();
};

// The two container handlers differ only in the tag they take.
class ContainerHandlerBase : public ng::Component {
 public:
  ng::Vec3 pos{};
  float dur = 0.0f;
  ng::Handle<ng::Transform> container;
  void onTriggerEnter(ng::Collider& other) override;

 protected:
  explicit ContainerHandlerBase(const char* tag) : tag_(tag) {}

 private:
  ng::Routine slide();
  const char* tag_;
};

class PlayerContainerHandler : public ContainerHandlerBase {
 public:
  PlayerContainerHandler() : ContainerHandlerBase("container2") {}
};
class PlayerContainerHandler1 : public ContainerHandlerBase {
 public:
  PlayerContainerHandler1() : ContainerHandlerBase("container") {}
};

class ContainerAnimation : public ng::Component {
 public:
  void onCollisionEnter(const ng::Collision&) override;
};
class ContainerRotateAnimationControl : public ng::Component {
 public:
  void onCollisionEnter(const ng::Collision&) override;
};
class ContainerRotateUp : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> ContainerToRotate;
  void onCollisionEnter(const ng::Collision&) override;
};
