#pragma once
// Particle emitters, simulated in the animate step (so headless runs read the same counts and
// positions) and drawn as camera-facing quads.
//
// Particles leave the object's position in a cone around its forward (+z) axis, live in world space,
// fall with gravity times `gravityModifier`, and take their colour from startColor times the
// colour-over-life blend from `colorOverLifetimeStart` to `colorOverLifetimeEnd`.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ng {

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  Color color = Color::white();
};

class ParticleSystem : public Component {
 public:
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::white();
  float gravityModifier = 0.0f;
  float emissionRate = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  float coneAngle = 25.0f;  // half-angle in degrees; 0 emits straight ahead
  bool colorOverLifetime = false;
  Color colorOverLifetimeStart = Color::white();
  Color colorOverLifetimeEnd{1, 1, 1, 0};
  float endSize = -1.0f;  // size at the end of life; negative keeps the start size
  uint32_t randomSeed = 1;
  std::shared_ptr<Material> material;

  void play();
  // Stops emitting; live particles finish their lives.
  void stop();
  void clear();
  bool isPlaying() const { return playing_; }
  // Emits this many at once, playing or not.
  void emit(int count);
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }
  // True while playing or while particles are alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }

  // Advances by dt seconds (the render system calls this every frame).
  void simulate(float dt);
  // Rebuilds the quads facing a camera with the given right and up (world space).
  Mesh& buildMesh(const Vec3& right, const Vec3& up);
  const Material& drawMaterial() const;

  void onWake() override;
  void onEnable() override;
  void onDisable() override;
  static std::vector<ParticleSystem*> allSystems();

 private:
  float random01();
  void spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace ng
