/*
 * Simulates particle emitters on the CPU and turns their live particles into quads. play() starts
 * a cycle; simulate() ages, moves and removes particles and then emits new ones by rate and by
 * burst. Every emission ends in spawn(), which enforces the cap and draws from the emitter's own
 * random state. buildMesh() only reads the particles, so it can run once per camera between steps.
 */
#include "platform/render/particle_system.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/render/component_list.h"

namespace ng {

NG_STRUCT(ParticleBurst) {
  s.field("time", &ParticleBurst::time);
  s.field("count", &ParticleBurst::count);
}

NG_COMPONENT(ParticleSystem) {
  t.field("duration", &ParticleSystem::duration);
  t.field("loop", &ParticleSystem::loop);
  t.field("playOnAwake", &ParticleSystem::playOnAwake);
  t.field("startLifetime", &ParticleSystem::startLifetime);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("startColor", &ParticleSystem::startColor);
  t.field("gravityModifier", &ParticleSystem::gravityModifier);
  t.field("emissionRate", &ParticleSystem::emissionRate);
  t.field("bursts", &ParticleSystem::bursts);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.field("coneAngle", &ParticleSystem::coneAngle);
  t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
  t.field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
  t.field("endSize", &ParticleSystem::endSize);
  t.field("randomSeed", &ParticleSystem::randomSeed);
  t.field("material", &ParticleSystem::material);
  t.op("Play", &ParticleSystem::play);
  t.op("Stop", &ParticleSystem::stop);
  t.op("Clear", &ParticleSystem::clear);
  t.op("Emit", &ParticleSystem::emit);
}

namespace {
constexpr float kGravity = -9.81f;

// A soft round dot: what particles look like without a material of their own.
const std::shared_ptr<Material>& defaultParticleMaterial() {
  // Built on first use and then shared by every system without a material.
  static const std::shared_ptr<Material> m = [] {
    const int n = 32;
    auto tex = std::make_shared<Texture>(n, n, Color::white());
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        // Falls from about 1 at the centre to 0 at the edge circle and stays 0 in the corners. The
        // curve below eases both ends; a = 0.5 gives alpha 0.5.
        float a = mathf::clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        tex->setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
      }
    tex->apply();
    tex->setName("particle dot");
    auto mat = std::make_shared<Material>("particle");
    mat->setName("Default-Particle");
    mat->setMode(RenderMode::Fade);
    mat->setMainTexture(tex);
    return mat;
  }();
  return m;
}
}  // namespace

void ParticleSystem::onWake() {
  // Zero is replaced by 1 because xorshift cannot leave a state of zero.
  rng_ = randomSeed ? randomSeed : 1;
  if (playOnAwake) play();
}

void ParticleSystem::onEnable() { enabledList<ParticleSystem>().add(this); }
void ParticleSystem::onDisable() { enabledList<ParticleSystem>().remove(this); }

std::vector<ParticleSystem*> ParticleSystem::allSystems() {
  std::vector<ParticleSystem*> out;
  for (ParticleSystem* p : enabledList<ParticleSystem>().live())
    if (p->isActiveAndEnabled()) out.push_back(p);
  return out;
}

const Material& ParticleSystem::drawMaterial() const { return material ? *material : *defaultParticleMaterial(); }

void ParticleSystem::play() {
  if (playing_) return;
  // Set before simulate() below, which emits nothing while playing_ is false.
  playing_ = true;
  cycleTime_ = 0.0f;
  emitCarry_ = 0.0f;
  nextBurst_ = 0;
  // Covers a play() that comes before onWake(). A replay keeps the current state, so it continues
  // the random sequence instead of repeating it.
  if (!rng_) rng_ = randomSeed ? randomSeed : 1;
  // Bursts at time 0 fire at once, so a burst is visible on the frame it is played.
  simulate(0.0f);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawn();
}

float ParticleSystem::random01() {
  // xorshift32: each emitter repeats its own sequence and leaves the game's random source alone.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
  return (rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::spawn() {
  // At the cap the request is dropped, not queued, and no random numbers are used up.
  if (int(particles_.size()) >= maxParticles) return;
  Particle p;
  p.position = transform().position();
  // A direction inside the cone around forward.
  float theta = coneAngle * mathf::DEG2RAD * std::sqrt(random01());
  // Turns the direction around the axis. The square root in theta keeps the middle of the cone
  // from crowding: a draw of 0.25 gives half of coneAngle, 12.5 degrees for 25.
  float phi = random01() * 2.0f * mathf::PI;
  Vec3 local{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
  p.velocity = transform().rotation() * local * startSpeed;
  // The floor keeps age / lifetime in buildMesh() from dividing by zero.
  p.lifetime = std::max(startLifetime, 1e-3f);
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
  // Age and move what is alive.
  const Vec3 gravity{0, kGravity * gravityModifier, 0};
  // Velocity changes before position, so a step already includes its own gravity. Emission comes
  // later, so new particles start at age 0 and do not move in the step that makes them.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing the dead first frees room under maxParticles for this step's emission.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;

  float before = cycleTime_;
  cycleTime_ += dt;
  // One pass for each cycle that dt reaches. With duration 5, rate 10, no carry and time going
  // from 4.75 to 5.25, the first pass adds 2.5 particles, spawns 2 and carries 0.5; the second
  // adds 2.5 more and spawns 3.
  for (;;) {
    float end = std::min(cycleTime_, duration);
    emitCarry_ += emissionRate * std::max(0.0f, end - before);
    int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= whole;
    // The burst scan that follows stops at the first burst not yet due, so bursts must be in
    // ascending time order. Times past duration do not fire.
    emit(whole);
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) emit(bursts[nextBurst_++].count);
    if (cycleTime_ < duration) break;
    // A duration of zero or less stops even when looping, since subtracting it would never bring
    // cycleTime_ below it.
    if (!loop || duration <= 0.0f) {
      playing_ = false;
      cycleTime_ = duration;
      break;
    }
    cycleTime_ -= duration;
    before = 0.0f;
    nextBurst_ = 0;
    // A new cycle's time-zero bursts fire now.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0.0f) emit(bursts[nextBurst_++].count);
  }
}

// Each call overwrites the system's one mesh, so a view must be drawn before the next camera's
// call.
Mesh& ParticleSystem::buildMesh(const Vec3& right, const Vec3& up) {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->setName(name() + " particles");
  }
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<Color> c;
  std::vector<uint32_t> idx;
  v.reserve(particles_.size() * 4);
  uv.reserve(particles_.size() * 4);
  c.reserve(particles_.size() * 4);
  idx.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    float t = mathf::clamp01(p.age / p.lifetime);
    // From size 1 to endSize 0, a quarter of the life gives 0.75.
    float size = endSize >= 0.0f ? mathf::lerp(p.size, endSize, t) : p.size;
    Color col = p.color;
    if (colorOverLifetime) {
      Color k = lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
      col = {col.r * k.r, col.g * k.g, col.b * k.b, col.a * k.a};
    }
    Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    // Corner numbers count from the quad's first vertex: the third quad has base 8 and triangles
    // 8, 9, 10 and 8, 10, 11.
    uint32_t base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    c.insert(c.end(), {col, col, col, col});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh_->clear();
  mesh_->setVertices(std::move(v));
  mesh_->setUvs(std::move(uv));
  mesh_->setColors(std::move(c));
  mesh_->setTriangles(std::move(idx));
  return *mesh_;
}

}  // namespace ng
