// One physics step of the 30-body reference scene through this layer (components, transforms written
// back, contact calls to listening components, a component reading bodies every step) against the same
// scene stepped in raw Bullet. Both restart their scene every 600 steps so they measure the same stretch.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/reference_scene.h"

namespace {

namespace rs = ng::reference_scene;

// Listens to every collision of its object, as game code on a body would.
class ContactCounter : public ng::Component {
 public:
  int calls = 0;
  void onCollisionEnter(const ng::Collision& c) override { calls += c.contactCount() > 0; }
  void onCollisionStay(const ng::Collision& c) override { calls += c.contactCount() > 0; }
  void onCollisionExit(const ng::Collision&) override { ++calls; }
};

struct LayerScene {
  std::unique_ptr<ng::Engine> engine;
  ng::PhysicsSystem* physics = nullptr;
  rs::Driver* driver = nullptr;
  explicit LayerScene() {
    ng::logging::setQuiet(true);
    ng::EngineOptions o;
    o.headless = true;
    o.openPrefs = false;
    engine = std::make_unique<ng::Engine>(o);
    physics = engine->system<ng::PhysicsSystem>();
    driver = rs::buildObjects();
    for (size_t i = 0; i < driver->bodies.size(); i += 3) driver->bodies[i]->object().addComponent<ContactCounter>();
  }
  void step() {
    driver->onPhysicsStep();
    physics->physicsStep(rs::kStep);
    physics->deliverContacts();
  }
};

void BM_PhysicsScene(benchmark::State& state) {
  auto scene = std::make_unique<LayerScene>();
  int steps = 0;
  for (auto _ : state) {
    if (steps == rs::kSteps) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<LayerScene>();
      steps = 0;
      state.ResumeTiming();
    }
    scene->step();
    ++steps;
  }
  benchmark::DoNotOptimize(scene->physics->stateHash());
}
BENCHMARK(BM_PhysicsScene);

void BM_PhysicsScene_Baseline(benchmark::State& state) {
  auto scene = std::make_unique<rs::RawScene>();
  int steps = 0;
  for (auto _ : state) {
    if (steps == rs::kSteps) {
      state.PauseTiming();
      scene = std::make_unique<rs::RawScene>();
      steps = 0;
      state.ResumeTiming();
    }
    scene->step(steps);
    ++steps;
  }
  benchmark::DoNotOptimize(scene->stateHash());
}
BENCHMARK(BM_PhysicsScene_Baseline);

}  // namespace
