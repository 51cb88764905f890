// One race frame of Level1, headless, with accelerate held (the HUD's labels, ramp and meter, the bike's
// rays and velocity rule over its five bodies, the follow camera, the physics steps, the interface
// layout and the particles), against the engine's empty frame (the same systems, no objects): the ratio
// is what a race adds to the core's frame. The level is started again before the bike runs out of track.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <filesystem>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "replay/OpponentVehicle.h"
#include "replay/ReplayManager.h"
#include "rider/BikeController.h"

namespace {
// Each ride sends its level events to the analytics file: keep them out of the player's data folder.
ng::EngineOptions benchOptions() { return ngbench::headlessOptionsWithScratchData(); }
}  // namespace

namespace {
// Loads Level1 and rides off the start line; false when the level is not whole. Without opponents, the
// race ghost control, the opponent set-up (with the vehicles it made), the guns and the crown are removed
// before their first frame, so no ghost is loaded.
bool startRide(ng::Engine& engine, bool opponents = false) {
  BikeController::crash = BikeController::crashed = false;
  if (!engine.loadSceneNow("Level1")) return false;
  if (!opponents) {
    if (ReplayManager* rm = ReplayManager::instance.get())
      for (const auto& v : rm->opponentVehicles)
        if (v) engine.destroyImmediate(&v->object());
    for (const char* name : {"RecordingManager", "ReplayManager", "GunContainer", "IconPositions", "Crown"})
      for (ng::SceneObject* o : engine.liveObjects())
        if (o->name() == name && !o->transform().parent()) {
          engine.destroyImmediate(o);
          break;
        }
  }
  engine.stepFrames(2);
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (!hud || !BikeController::instance) return false;
  hud->Accelerate(true);
  engine.stepFrames(60);
  return true;
}
}  // namespace

static void raceFrames(benchmark::State& state, bool opponents) {
  ng::logging::setQuiet(true);
  ng::Engine engine(benchOptions());
  if (!startRide(engine, opponents)) {
    state.SkipWithError("Level1 did not load whole (race HUD and bike)");
    ng::logging::setQuiet(false);
    return;
  }
  // About 20 s of racing fit on the track.
  ngbench::stepRides(state, engine, 1200, [&] { return startRide(engine, opponents); }, "Level1 did not start again");
  if (BikeController* bike = BikeController::instance.get())
    state.counters["bike_x"] = bike->bodyTransform().position().x;
  ng::logging::setQuiet(false);
}

static void BM_RaceFrame(benchmark::State& state) { raceFrames(state, false); }
BENCHMARK(BM_RaceFrame);

// The same ride with the three opponents following their ghosts, their guns and the standings sorting.
static void BM_RaceFrameOpponents(benchmark::State& state) { raceFrames(state, true); }
BENCHMARK(BM_RaceFrameOpponents);

static void BM_RaceFrame_Baseline(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  engine.stepFrames(2);
  for (auto _ : state) engine.step();
}
BENCHMARK(BM_RaceFrame_Baseline);
