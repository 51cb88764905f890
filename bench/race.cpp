// One race frame of Level1, headless, with accelerate held, against the engine's empty frame (the same
// systems, no objects): the ratio is what a race adds to the core's frame.
#include <benchmark/benchmark.h>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "rider/BikeController.h"

namespace {
ng::EngineOptions benchOptions() {
  ng::EngineOptions o;
  o.headless = true;
  o.openPrefs = false;
  return o;
}
}  // namespace

static void BM_RaceFrame(benchmark::State& state) {
  ng::logging::setQuiet(true);
  ng::Engine engine(benchOptions());
  if (!engine.loadSceneNow("Level1")) {
    state.SkipWithError("Level1 did not load");
    return;
  }
  engine.stepFrames(2);
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (!hud || !BikeController::instance) {
    state.SkipWithError("Level1 has no race HUD or bike");
    return;
  }
  hud->Accelerate(true);
  engine.stepFrames(60);
  for (auto _ : state) engine.step();
  ng::logging::setQuiet(false);
}
BENCHMARK(BM_RaceFrame);

static void BM_RaceFrame_Baseline(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  engine.stepFrames(2);
  for (auto _ : state) engine.step();
}
BENCHMARK(BM_RaceFrame_Baseline);
