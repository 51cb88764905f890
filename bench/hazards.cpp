// One HazardGallery race frame with accelerate held and every hazard awake (hammers and cannons on their
// timetables, the per-frame movers, the rollers and the door, each chain writing its pose), against the
// same frame with every hazard asleep (disabled before its first frame, so no chain ever starts). The
// triggers, the track, the bike and the HUD are in both, so the ratio is what the hazards themselves cost.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include "content/CannonShoot.h"
#include "content/HammerEffect.h"
#include "content/Movers.h"
#include "content/NewHammerEffect.h"
#include "content/RotatingCannons.h"
#include "content/SlidingDoorEffect.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "rider/BikeController.h"

namespace {

ng::EngineOptions benchOptions() { return ngbench::headlessOptions(); }

template <typename T>
int setAll(bool on) {
  int n = 0;
  for (T* c : ng::findObjectsOfType<T>(true)) {
    c->setEnabled(on);
    ++n;
  }
  return n;
}

// Loads the gallery, wakes or parks every hazard before its first frame, and rides off the start line;
// the number of hazards, or 0 when the level is not whole.
int startGallery(ng::Engine& engine, bool awake) {
  BikeController::crash = BikeController::crashed = false;
  if (!engine.loadSceneNow("HazardGallery")) return 0;
  int n = setAll<NewHammerEffect>(awake) + setAll<HammerEffect>(awake) + setAll<HammerCannons>(awake) +
          setAll<RotatingHammer>(awake) + setAll<RotatingCannons>(awake) + setAll<RotatingCannonsCoroutine>(awake) +
          setAll<NewRotatingCannons>(awake) + setAll<RotatingRollingGuage>(awake) + setAll<SideRolling>(awake) +
          setAll<SlidingDoorEffect>(awake);
  engine.stepFrames(2);
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (!hud || !BikeController::instance) return 0;
  hud->Accelerate(true);
  engine.stepFrames(60);
  return n;
}

void hazardFrame(benchmark::State& state, bool awake) {
  ng::logging::setQuiet(true);
  ng::Engine engine(benchOptions());
  const int hazards = startGallery(engine, awake);
  if (hazards == 0) {
    state.SkipWithError("HazardGallery did not load whole (race HUD, bike and hazards)");
    ng::logging::setQuiet(false);
    return;
  }
  ngbench::stepRides(state, engine, 1200, [&] { return startGallery(engine, awake) > 0; }, "HazardGallery did not start again");
  state.counters["hazards"] = hazards;
  ng::logging::setQuiet(false);
}

}  // namespace

static void BM_HazardFrame(benchmark::State& state) { hazardFrame(state, true); }
BENCHMARK(BM_HazardFrame);

static void BM_HazardFrame_Baseline(benchmark::State& state) { hazardFrame(state, false); }
BENCHMARK(BM_HazardFrame_Baseline);
