// One minute of MachineryGallery's held ride, frame by frame: the track laid by its managers (two
// scenery sets leapfrogging, the ramp pool laid ahead and freed behind, the banner section), against the
// same ride over as many pieces laid by hand at the start, with the managers parked. The machinery beside
// the track, the bike and the HUD are in both, so the ratio is what the repeating track itself costs.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <memory>

#include "content/SetHandler.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "rider/BikeController.h"

namespace {

ng::EngineOptions benchOptions() { return ngbench::headlessOptions(); }

constexpr int kFramesPerRide = 60 * 60;
// A minute of held ride covers about 2.3 km: twelve 200 m sets and, at three 40 m ramps every ~290 m,
// about twenty-four ramps.
constexpr int kSetsByHand = 12;
constexpr int kRampsByHand = 24;

// Lays the pieces a minute of ride meets by hand and parks the managers: the sets stay where they are
// put, no ramp check ever runs.
void layByHand() {
  for (RampSpawnerBase* m : ng::findObjectsOfType<RampSpawnerBase>(true)) m->setEnabled(false);
  SetsManager* sets = SetsManager::instance.get();
  if (!sets) return;
  sets->changeDirection = SetsManager::changeDir::left;
  for (int i = 0; i < kSetsByHand; ++i)
    if (ng::SceneObject* copy = ng::instantiate(sets->setPrefab))
      copy->transform().setPosition({SetsManager::lastPosition + 200.0f * i, 0, 0});
  ng::SceneObject* ramp = ng::SceneObject::find("Ramp0");
  if (!ramp) return;
  for (int i = 0; i < kRampsByHand; ++i)
    if (ng::SceneObject* copy = ng::instantiate(ramp)) {
      copy->transform().setPosition({200.0f + 97.0f * i, 0, 0});
      copy->setActive(true);
    }
}

// Loads the gallery and rides off the start line; false when the level is not whole.
bool startRide(ng::Engine& engine, bool managed) {
  BikeController::crash = BikeController::crashed = false;
  if (!engine.loadSceneNow("MachineryGallery")) return false;
  if (!managed) layByHand();
  engine.stepFrames(2);
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (!hud || !BikeController::instance) return false;
  hud->Accelerate(true);
  return true;
}

void ride(benchmark::State& state, bool managed) {
  ng::logging::setQuiet(true);
  ng::Engine engine(benchOptions());
  if (!startRide(engine, managed)) {
    state.SkipWithError("MachineryGallery did not load whole (race HUD and bike)");
    ng::logging::setQuiet(false);
    return;
  }
  // Counted twenty seconds in, once the one-shot pieces beside the track (mines, self-removing effects,
  // bursting boxes) have played, and at the end of the minute.
  size_t startObjects = 0, endObjects = 0;
  int frames = 0;
  for (auto _ : state) {
    if (frames == 1200) {
      state.PauseTiming();
      startObjects = ng::detail::liveObjects().size();
      state.ResumeTiming();
    }
    if (++frames == kFramesPerRide) {
      state.PauseTiming();
      frames = 0;
      endObjects = ng::detail::liveObjects().size();
      const bool ok = startRide(engine, managed);
      state.ResumeTiming();
      if (!ok) {
        state.SkipWithError("MachineryGallery did not start again");
        break;
      }
    }
    engine.step();
  }
  state.counters["objectsAtStart"] = static_cast<double>(startObjects);
  state.counters["objectsAtEnd"] = static_cast<double>(endObjects);
  ng::logging::setQuiet(false);
}

}  // namespace

static void BM_RepeatingTrackRide(benchmark::State& state) { ride(state, true); }
BENCHMARK(BM_RepeatingTrackRide)->Iterations(kFramesPerRide * 2);

static void BM_RepeatingTrackRide_Baseline(benchmark::State& state) { ride(state, false); }
BENCHMARK(BM_RepeatingTrackRide_Baseline)->Iterations(kFramesPerRide * 2);
