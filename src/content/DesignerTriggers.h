#pragma once
// Set pieces a level designer places to make something happen when the rider arrives:
//
//   TriggerEvent            plays an animation, hides an object or lets objects fall, with a delayed
//                           particle and camera shake
//   Box                     bursts into its pieces
//   CarBlastEffect          swaps a car for its wreck and shows a blast from a pool shared by every car
//   DisableObject           swaps an object for its destroy effect until the bike crashes
//   minesScript             a mine cluster that fans out from one point and explodes on contact
//   RampDownAnimatorControl plays its ramp's clip on the first contact
//   TriggerAnimationScript  plays "CardAnim" on every rider entry
//   HideAndSeek             swings three objects toward their target angles once the rider arrives
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class Template;
class Animation;
class AnimationClip;
class MeshRenderer;
}  // namespace ng

struct HideObject {
  float hide_delay = 0.0f;
};
struct ParticleEffect {
  ng::Handle<ng::SceneObject> particelEffect;
  float particleDelay = 0.0f;
};
struct ApplyPhysics {
  std::vector<ng::Handle<ng::SceneObject>> physicsObjects;
  float physicsDelay = 0.0f;
};
struct AnimationHelper {
  float delay = 0.0f;
  std::shared_ptr<ng::AnimationClip> animations;
};
struct PlayAnimation {
  int targetAnimNum = 0;
  std::vector<AnimationHelper> animation;
};

class TriggerEvent : public ng::Component {
 public:
  enum class SelectFeature : int { playAnimation = 0, HideGameObject = 1, onlyParticle = 2, addPhysics = 3 };

  SelectFeature selectFeature = SelectFeature::playAnimation;
  ng::Handle<ng::Transform> target;
  ng::Handle<ng::Animation> _animation;
  bool cameraShake = false;
  float shakedelay = 0.0f;
  bool flag = false;
  HideObject _hideObject;
  ParticleEffect _particleEffect;
  ApplyPhysics _applyPhysics;
  PlayAnimation _playAnimation;

  void ResetOnce();
  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine hideLater(float delay);
  ng::Routine particleLater(float delay);
  ng::Routine shakeLater(float delay);
  ng::Routine physicsLater(float delay);
};

class Box : public ng::Component {
 public:
  bool flag = false;
  ng::Handle<ng::MeshRenderer> renderer;
  std::shared_ptr<ng::Template> picesPrefab;
  ng::Handle<ng::Transform> pices;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
};

class CarBlastEffect : public ng::Component {
 public:
  ng::Handle<ng::MeshRenderer> offRenderer, onRenderer;
  bool flag = false;
  std::shared_ptr<ng::Template> particle;
  // The blast pool shared by every car of every scene. Members are handles: one destroyed with its scene
  // reads as empty and is skipped.
  static inline std::vector<ng::Handle<ng::SceneObject>> particles;

  void onTriggerEnter(ng::Collider& other) override;
  void onDestroy() override;
};

class DisableObject : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> objectToDisable, destroyEffect;
  int isCollided = 0;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void onFrame() override;

 private:
  ng::Routine restoreLater();
};

class minesScript : public ng::Component {
 public:
  std::shared_ptr<ng::Template> explosion;

  void onFirstFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;

 private:
  ng::Routine fanOut();
};

class RampDownAnimatorControl : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> rampDown;
  int count = 0;

  void contact();
  void onTriggerEnter(ng::Collider&) override { contact(); }
  void onCollisionEnter(const ng::Collision&) override { contact(); }
};

class TriggerAnimationScript : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> animObject;
  ng::Handle<ng::Animation> anim;

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
};

class HideAndSeek : public ng::Component {
 public:
  float RotationSpeed = 2.0f;
  ng::Handle<ng::Transform> object1, object2, object3;
  float obj1RotZ = 0.0f, obj2RotZ = 0.0f, obj3RotZ = 0.0f;
  bool hitFlag = false;

  void onTriggerEnter(ng::Collider& other) override;
  void onFrame() override;
};
