// The race levels Level1..Level42, headless.
//
// BM_LevelLoad/N: loading LevelN as a player starts it, up to its first race frame: the level's own
// scene, the two gameplay scenes it loads additively (HUD, menus, the race's shared objects), the bike
// it spawns, the opponent vehicles and the level's shipped ghosts, read and built on the ghost engine.
// The level's fixed waits are left out: the load stops as soon as everything is there and the first
// frame with the throttle held has run, not after the 0.35 s the opponents' "loaded" notice waits, nor
// on the help screen. Against BM_LevelLoad_Baseline, the load of the two-object scene "CoreTest" and
// one frame, through the same path. Each iteration first goes back to that small scene, outside the
// timing, so the old level's teardown is not counted. The "ghosts" counter says how many ghosts the
// level loaded (a level ships three; one without its files still loads, with its opponents parked).
//
// BM_LevelFrame/N: the survey of race frames, one per level: the level ridden with its opponents and
// the throttle held, for the first 12 s of game time (every level's top autopilot ride lasts longer, so
// the ride never reaches the result screen), restarted outside the timing.
//
// BM_SlowestLevelFrame: the slowest level's race frame against BM_SlowestLevelFrame_Baseline, Level1's
// race frame, the same ride. kSlowestLevel names the slowest level of the survey; to check it again,
// run `tools/level-frames`, which runs the BM_LevelFrame family with repetitions and prints the levels
// from the slowest median down, and put the first one here.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <string>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "replay/GhostReplay.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayManager.h"
#include "rider/BikeController.h"

namespace {

constexpr int kLevels = 42;
// The slowest median of the survey (BM_LevelFrame/N, three repetitions, every level with its three
// ghosts), and the heaviest scene as well: the most colliders (159) and drawn objects (293). On a shared
// machine the survey's order below the top is noise of a few tens of percent; re-check as said above.
constexpr int kSlowestLevel = 42;
// 12 s of game time at the levels' time scale of 0.8.
constexpr int kFramesPerRide = 900;
// A level that is not ready after this many frames is reported as not whole.
constexpr int kMaxLoadFrames = 10;

ng::EngineOptions benchOptions() { return ngbench::headlessOptionsWithScratchData(); }

// What a fresh launch has before a level: no crash left over, the opponents chosen by the level.
void resetRace() {
  BikeController::crash = BikeController::crashed = false;
  BikeController::isControllable = true;
  GamePlayUIManager::isGameStart = false;
  GamePlayUIManager::isGameOver = false;
  RecordingManager::opponentNum = 0;
}

std::string levelName(int n) { return "Level" + std::to_string(n); }

// Every part of the level is there: HUD, bike, the opponents' ghosts asked for and their icons made.
bool levelReady() {
  RecordingManager* rm = RecordingManager::instance.get();
  ReplayManager* rpm = ReplayManager::instance.get();
  if (!GamePlayUIManager::instance || !BikeController::instance || !rm || !rpm || rm->countOpponent < 3) return false;
  for (const auto& icon : rpm->opponentIcon)
    if (!icon) return false;
  return true;
}

// Loads the level and runs its frames until it is whole, then the first frame with the throttle held.
// False when the level does not come whole within kMaxLoadFrames.
bool loadToFirstRaceFrame(ng::Engine& engine, int n) {
  resetRace();
  if (!engine.loadSceneNow(levelName(n))) return false;
  int frames = 0;
  while (!levelReady()) {
    if (++frames > kMaxLoadFrames) return false;
    engine.step();
  }
  GamePlayUIManager::instance->Accelerate(true);
  engine.step();
  return true;
}

int loadedGhosts() {
  int n = 0;
  for (const auto& r : GhostReplayHandler::recordedObjects)
    if (r && !r->replayCollection.empty()) ++n;
  return n;
}

// Starts a ride on level n: loaded, throttle held, one second ridden so the opponents are under way.
bool startRide(ng::Engine& engine, int n) {
  if (!loadToFirstRaceFrame(engine, n)) return false;
  engine.stepFrames(60);
  return BikeController::instance.get() != nullptr;
}

void levelFrames(benchmark::State& state, int n) {
  ng::logging::setQuiet(true);
  {
    ng::Engine engine(benchOptions());
    if (!startRide(engine, n)) {
      state.SkipWithError((levelName(n) + " did not load whole (race HUD, bike and opponents)").c_str());
    } else {
      ngbench::stepRides(state, engine, kFramesPerRide, [&] { return startRide(engine, n); },
                         "the level did not start again");
      state.counters["ghosts"] = loadedGhosts();
    }
  }
  resetRace();
  ng::logging::setQuiet(false);
}

}  // namespace

static void BM_LevelLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ng::logging::setQuiet(true);
  {
    ng::Engine engine(benchOptions());
    int ghosts = 0;
    for (auto _ : state) {
      state.PauseTiming();
      engine.loadSceneNow("CoreTest");
      engine.step();
      state.ResumeTiming();
      if (!loadToFirstRaceFrame(engine, n)) {
        state.SkipWithError((levelName(n) + " did not load whole (race HUD, bike and opponents)").c_str());
        break;
      }
      ghosts = loadedGhosts();
    }
    state.counters["ghosts"] = ghosts;
  }
  resetRace();
  ng::logging::setQuiet(false);
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, kLevels)->Unit(benchmark::kMillisecond);

static void BM_LevelLoad_Baseline(benchmark::State& state) {
  ng::logging::setQuiet(true);
  {
    ng::Engine engine(benchOptions());
    for (auto _ : state) {
      state.PauseTiming();
      engine.loadSceneNow("CoreTest");
      engine.step();
      state.ResumeTiming();
      if (!engine.loadSceneNow("CoreTest")) {
        state.SkipWithError("CoreTest did not load");
        break;
      }
      engine.step();
    }
  }
  ng::logging::setQuiet(false);
}
BENCHMARK(BM_LevelLoad_Baseline)->Unit(benchmark::kMillisecond);

static void BM_LevelFrame(benchmark::State& state) { levelFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_LevelFrame)->DenseRange(1, kLevels)->Iterations(2 * kFramesPerRide)->Unit(benchmark::kMicrosecond);

// Ten rides each, so the two figures cover the same stretches of their levels.
static void BM_SlowestLevelFrame(benchmark::State& state) { levelFrames(state, kSlowestLevel); }
BENCHMARK(BM_SlowestLevelFrame)->Iterations(10 * kFramesPerRide)->Unit(benchmark::kMicrosecond);

static void BM_SlowestLevelFrame_Baseline(benchmark::State& state) { levelFrames(state, 1); }
BENCHMARK(BM_SlowestLevelFrame_Baseline)->Iterations(10 * kFramesPerRide)->Unit(benchmark::kMicrosecond);
