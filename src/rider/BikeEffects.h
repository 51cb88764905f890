#pragma once
// The runner bike's and the rider's look: a skid-mark ribbon rebuilt as a mesh every frame, a blob shadow
// that fades in the air and shifts with the bike's pitch, a scrolling dust texture, wheel spinners, a
// size-up effect for the rider model, the bike's sound bank and the rider's facial-expression holder.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/physics/rigidbody.h"

namespace ng {
class AudioClip;
class AudioSource;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class RawImage;
class TextMesh;
}  // namespace ng

class Skidmark : public ng::Component {
 public:
  struct Section {
    ng::Vec3 point{};
    ng::Vec3 upDir{};
    float time = 0;
  };

  bool emit = false;
  float width = 0.2f;
  float duration = 2;
  float minDist = 0.5f;
  ng::Color startColor = ng::Color::white();
  ng::Color endColor = ng::Color::white();
  // Newest first.
  std::vector<Section> sections;

  void onAfterFrame() override;
  // One step at game time `now` with the object at `p` facing `forward`, into `mesh` (the frame step
  // with the object's own values).
  void rebuild(float now, ng::Vec3 p, ng::Vec3 forward, ng::Mesh& mesh);

 private:
  // Storage swapped with the mesh's every rebuild, so no frame allocates once the mark has its length.
  std::vector<ng::Vec3> vertices_;
  std::vector<ng::Color> colors_;
  std::vector<ng::Vec2> uvs_;
  std::vector<uint32_t> triangles_;
  ng::Mesh* ownMesh();
};

class ShadowScript : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> newBike, shadowPlane;
  // The quad's own copy of its material.
  std::shared_ptr<ng::Material> shadowMat;
  float newX = 0;
  float xScale = 0;
  float curAlpha = 0;

  void onFirstFrame() override;
  void onAfterFrame() override;
};

// Holds the scene's directional light; does nothing with it.
class ShadowHandler : public ng::Component {
 public:
  ng::Handle<ng::Light> _directionLigth;
};

class dust : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> quad;
  ng::Handle<ng::RawImage> quadRenderer;
  float scrollSpeed = 0.05f;
  ng::Vec2 textureOffset{};

  void onFirstFrame() override;
  void onFrame() override;
};

class TyreRotator : public ng::Component {
 public:
  int speed = 0;
  void onFrame() override;
};

class RotateBikeWheel : public ng::Component {
 public:
  float wheelSpeed = 100;
  void onFrame() override;
};

class RotateWheel : public ng::Component {
 public:
  float wheelSpeed = 100;
  void onFrame() override;
};

class WheelControl : public ng::Component {
 public:
  float tyreSpeed = 0;
  void onFrame() override;
};

class PlayerFuseEffect : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> playerModel;
  float fuzeSizeMultiplier = 0.08f;
  ng::RoutineHandle sizeRoutine;
  float increaseSizeTime = 0.25f;
  ng::Vec3 plrOrgSize{}, plrMaxSize{};

  void onFirstFrame() override;
  void IncreaseSize(ng::Vec3 targetSize);
  void FixHeight();
  // The developer scene's button: grow toward twice the original size.
  void IncreaseToMax() { IncreaseSize(plrMaxSize); }

 private:
  ng::Routine grow(ng::Vec3 targetSize);
};

class BikeSoundManger : public ng::Component {
 public:
  static inline ng::Handle<BikeSoundManger> instance;

  ng::Handle<ng::AudioSource> engineSound, crackSound, crowdSound, hitSound, coinSound, starsSound, checkPointSound,
      tireLandSound;
  std::shared_ptr<ng::AudioClip> buttonSound, starSound;

  void onWake() override;
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }

  void EngineSound();
  void GameOverSound();
  void CoinSound();
  void StarSound();
  void PlayCheckPointSound();
  void PlayTireLandSound();
  void playButtonSound();
  void PauseEngineSound();
};

class PlayerFacialExpressions : public ng::Component {
 public:
  static inline ng::Handle<PlayerFacialExpressions> instance;
  ng::Handle<ng::SceneObject> Player;
  ng::Handle<ng::TextMesh> playerPosText, playerNameText;

  void onWake() override { instance = this; }
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};

// The spherical interpolation of two vectors: direction along the arc, length linearly; t clamped.
ng::Vec3 slerpVec(ng::Vec3 a, ng::Vec3 b, float t);
