// A frame of 500 meshes and 5 particle emitters: drawn offscreen (BM_DrawFrame) against the same frame
// in a headless engine, which simulates everything and draws nothing (BM_DrawFrame_Baseline).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

namespace {

// Builds one fixed scene and times single engine steps over it, with the headless flag as the only
// difference between the two benchmarks. The scene is made, and its emitters run for 120 frames,
// before timing starts, so neither figure includes loading or the emitters filling up. The caller
// owns the returned engine; the object pointers used here serve only to set the scene up.
std::unique_ptr<ng::Engine> makeScene(bool headless) {
  ng::logging::setQuiet(true);
  ng::EngineOptions o;
  o.headless = headless;
  o.fixedFrame = true;
  o.windowWidth = 640;
  o.windowHeight = 360;
  o.openPrefs = false;
  auto e = std::make_unique<ng::Engine>(o);
  auto* cam = e->createObject("Cam");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 12, -30});
  cam->transform().setEulerAngles({20, 0, 0});
  cam->addComponent<ng::Camera>();
  auto* sun = e->createObject("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<ng::Light>()->shadows = true;

  auto red = ng::Assets::load<ng::Material>("materials/RenderTestRed.json");
  auto blue = ng::Assets::load<ng::Material>("materials/RenderTestBlue.json");
  const ng::PrimitiveType kinds[] = {ng::PrimitiveType::Cube, ng::PrimitiveType::Sphere, ng::PrimitiveType::Capsule};
  // Rows of 25, two units apart: x runs from -25 to 23 and z from 0 to 38. Mesh 26, for example,
  // stands at x = -23, z = 2.
  for (int i = 0; i < 500; ++i) {
    auto* o2 = e->createObject("M");
    o2->transform().setPosition({float(i % 25) * 2 - 25, 0.5f, float(i / 25) * 2});
    auto* r = o2->addComponent<ng::MeshRenderer>();
    // Three shapes against two alternating materials give six combinations, repeating every six
    // meshes.
    r->mesh = ng::Mesh::primitive(kinds[i % 3]);
    r->setSharedMaterial(i % 2 ? red : blue);
  }
  for (int i = 0; i < 5; ++i) {
    auto* p = e->createObject("P");
    p->transform().setPosition({float(i) * 8 - 16, 2, 10});
    p->transform().setEulerAngles({-90, 0, 0});
    auto* ps = p->addComponent<ng::ParticleSystem>();
    // At 100 particles a second living 2 seconds, each emitter settles at about 200, so the five
    // hold about 1,000.
    ps->emissionRate = 100;
    ps->startLifetime = 2;
    ps->startSize = 0.3f;
  }
  // Fill the emitters to their steady state.
  e->stepFrames(120);
  return e;
}

void BM_DrawFrame(benchmark::State& state) {
  auto e = makeScene(false);
  // An engine asked to draw can still come up headless. Without this check the run would time the
  // baseline's work and report it as drawing.
  if (e->system<ng::RenderSystem>()->headless()) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) e->step();
  state.counters["drawCalls"] = e->system<ng::RenderSystem>()->stats().drawCalls;
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

void BM_DrawFrame_Baseline(benchmark::State& state) {
  auto e = makeScene(true);
  for (auto _ : state) e->step();
}
BENCHMARK(BM_DrawFrame_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
