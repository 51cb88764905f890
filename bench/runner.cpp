// One riding frame of the runner level "level1", headless (the rider's thrust routines, steering and
// pads, the sensors, the camera rig, the physics steps and the interface), against the engine's empty
// frame. The level is started again, and play pressed, before the ride reaches the barrier.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <filesystem>

#include "flow/SceneViewManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "rider/MovementController.h"

namespace {
ng::EngineOptions benchOptions() { return ngbench::headlessOptionsWithScratchData(); }

bool startRide(ng::Engine& engine) {
  if (!engine.loadSceneNow("level1")) return false;
  engine.stepFrames(2);
  SceneViewManager* view = SceneViewManager::instance.get();
  if (!view || !MovementController::instance) return false;
  view->switchToGameplay();
  engine.stepFrames(60);
  return true;
}
}  // namespace

static void BM_RunnerFrame(benchmark::State& state) {
  ng::logging::setQuiet(true);
  ng::Engine engine(benchOptions());
  if (!startRide(engine)) {
    state.SkipWithError("level1 did not load whole (rider and home screen)");
    ng::logging::setQuiet(false);
    return;
  }
  ngbench::stepRides(state, engine, 500, [&] { return startRide(engine); }, "level1 did not start again");
  if (MovementController* m = MovementController::instance.get()) state.counters["rider_z"] = m->transform().position().z;
  ng::logging::setQuiet(false);
}
BENCHMARK(BM_RunnerFrame);

static void BM_RunnerFrame_Baseline(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  engine.stepFrames(2);
  for (auto _ : state) engine.step();
}
BENCHMARK(BM_RunnerFrame_Baseline);
