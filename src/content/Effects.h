#pragma once
// Material, particle and sound effects and small scene helpers:
//
//   GlowColorLerp            pulses its renderer's glow tint (a per-renderer copy) up and back for ever
//   MatColorChangeScript     flashes the shared road material yellow when the runner rider hits a
//                            "slowboost" pad, then leaves it cyan
//   MatOffsetManipulator     scrolls a shared material's texture a step a frame; restores it when disabled
//   Offset, TextureOffset    scroll their own renderer's texture (TextureOffset only while the bike rides on)
//   Siren                    a lamp that pulses between grey and white
//   FlashingLight, FlashingLight1, and the script-module twin registered as "ScriptFlashingLight"
//                            lights that flicker every physics step
//   MaskEffect               moves its renderer's material (a per-renderer copy) in the render order
//   CheckParticle            shows dust for 2 s when the rider enters
//   KillParticleEffect, destroyAfter, DestroyGameObject
//                            remove (or hide) their object after a while
//   MeshOffInHeirarchy       hides the meshes of its active descendants
//   HitSoundFX               plays its clip once at start when sound effects are on
//   Seagull_Sound, GrayScaleTrigger, FlyDownTrigger, CheckColliderSizeScript, OpponentEffect,
//   SunShaftFollow, ColorRefGroundBricks
//                            one-line scene helpers
#include <memory>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/color.h"

namespace ng {
class Material;
class MeshRenderer;
class Light;
class AudioClip;
class AudioSource;
class Camera;
}  // namespace ng

// The glow shader's tint property, carried by the authored glow materials.
inline constexpr const char* kGlowTint = "_EmissionColor";
inline constexpr ng::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr ng::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

class GlowColorLerp : public ng::Component {
 public:
  ng::Color currentColor{};
  ng::Color actualCurrentColor{};
  ng::Color targetColor = kYellow;
  float endTime = 0.8f;
  float lerpSpeed = 0.04f;

  void onFirstFrame() override;

 private:
  ng::Routine ColorTransition();
  ng::Routine ColorReset();
  ng::Material* glowMaterial();
};

class MatColorChangeScript : public ng::Component {
 public:
  std::shared_ptr<ng::Material> roadMat, fromMat, toMat;
  static inline bool jumpFlag = false;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Routine SetJumpMat(float wait);
  ng::Routine ResetMat(float wait);
};

class MatOffsetManipulator : public ng::Component {
 public:
  std::shared_ptr<ng::Material> targetMat;
  float speedX = 0.0f, speedY = 0.0f;
  ng::Vec2 orignalOffset{};

  void onFirstFrame() override;
  void onAfterFrame() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  bool kept_ = false;
  void restore();
};

class Offset : public ng::Component {
 public:
  float scrollSpeed = 0.5f;
  float offset = 0.0f;
  ng::Handle<ng::MeshRenderer> rend;
  bool offsetY = true;
  ng::Vec2 targetOffset{};

  void onFirstFrame() override;
  void onFrame() override;
};

class TextureOffset : public ng::Component {
 public:
  float scrollSpeed = 0.5f;
  ng::Handle<ng::MeshRenderer> rend;
  float offset = 0.0f, catchTime = 0.0f, timer = 0.0f;

  void onFirstFrame() override;
  void onFrame() override;
};

class Siren : public ng::Component {
 public:
  int fadeDirection = -1;
  float speed = 25.0f;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Material* mat_ = nullptr;
  ng::Handle<ng::MeshRenderer> rend_;
};

class FlashingLight : public ng::Component {
 public:
  ng::Handle<ng::Light> flashingLight;
  void onFirstFrame() override;
  void onPhysicsStep() override;
};

class FlashingLight1 : public ng::Component {
 public:
  ng::Handle<ng::Light> flashingLight;
  void onFirstFrame() override;
  void onPhysicsStep() override;
  void onDisable() override;
};

// The twin of FlashingLight kept in the game's script module: its light is authored, and it is switched
// off when the component wakes. Registered as "ScriptFlashingLight" so both can be placed.
namespace scripts {
class FlashingLight : public ng::Component {
 public:
  ng::Handle<ng::Light> flashingLight;
  void onWake() override;
  void onPhysicsStep() override;
};
}  // namespace scripts

class MaskEffect : public ng::Component {
 public:
  int renderQueue = 2002;
  void onFirstFrame() override;
};

class CheckParticle : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> dustParticle;
  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine ResetParticleEffect(float wait);
};

class KillParticleEffect : public ng::Component {
 public:
  int timeToKill = 3;
  void onWake() override;
};

class destroyAfter : public ng::Component {
 public:
  float destroyTime = 5.0f;
  float timer = 0.0f;
  void onFrame() override;
};

class DestroyGameObject : public ng::Component {
 public:
  float dur = 3.0f;
  bool deactive = false;
  void onFirstFrame() override;

 private:
  ng::Routine deactivateLater();
};

class MeshOffInHeirarchy : public ng::Component {
 public:
  int i = 0;
  void onFirstFrame() override;
};

class HitSoundFX : public ng::Component {
 public:
  std::shared_ptr<ng::AudioClip> hitAudioSFX;
  ng::Handle<ng::AudioSource> hitAudioSource;
  void onFirstFrame() override;
};

class Seagull_Sound : public ng::Component {
 public:
  bool triggerFlag = false;
  void onFirstFrame() override { triggerFlag = false; }
  void onTriggerEnter(ng::Collider& other) override;
};

class GrayScaleTrigger : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> camHolder;
  ng::Handle<ng::Camera> cam;
  int cullingMask = 0;
  int layerMask = 0;
  ng::Handle<ng::SceneObject> bossTemp;
  void onFirstFrame() override;
};

class FlyDownTrigger : public ng::Component {
 public:
  ng::Handle<ng::Transform> roadToLerp;
  void onTriggerEnter(ng::Collider& other) override;
};

class CheckColliderSizeScript : public ng::Component {
 public:
  void onFirstFrame() override;
};

class OpponentEffect : public ng::Component {
 public:
  ng::Handle<ng::Transform> groundRef;
  void onFirstFrame() override;
};

class SunShaftFollow : public ng::Component {
 public:
  ng::Handle<ng::Transform> camHolder;
  float upDistanceFactor = 16.0f;
  float forwardDistanceFactor = 40.0f;
};

class ColorRefGroundBricks : public ng::Component {
 public:
  static inline ng::Handle<ColorRefGroundBricks> instance;
  ng::Color brickColor = kYellow;
  ng::Color brickResetColor = kCyan;
  void onWake() override { instance = this; }
};
