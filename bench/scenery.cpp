// One frame of the scenery showcase, headless: the swinging lamps, the dolphins, sharks and boats on
// their paths, the rotators and floaters, the traffic at its markers and the rider walking the triggers,
// against the engine's empty frame (the same systems, no objects). The scene is loaded again every 20 s,
// before its travellers run out of path.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

static void BM_SceneryFrame(benchmark::State& state) {
  ng::logging::setQuiet(true);
  ng::Engine engine(ngbench::headlessOptions());
  auto load = [&engine] {
    if (!engine.loadSceneNow("SceneryShowcase")) return false;
    engine.stepFrames(2);
    return true;
  };
  if (!load()) {
    state.SkipWithError("SceneryShowcase did not load");
  } else {
    ngbench::stepRides(state, engine, 1200, load, "SceneryShowcase did not load again");
  }
  ng::logging::setQuiet(false);
}
BENCHMARK(BM_SceneryFrame);

static void BM_SceneryFrame_Baseline(benchmark::State& state) {
  ng::Engine engine(ngbench::headlessOptions());
  engine.stepFrames(2);
  for (auto _ : state) engine.step();
}
BENCHMARK(BM_SceneryFrame_Baseline);
