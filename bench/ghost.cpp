// Ghosts: loading three opponent files of a 40 s ride of the race bike's six recorded objects (read,
// fill, build) against reading their bytes alone; and a frame with three such ghosts playing against the
// same frame with them paused.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "replay/GhostDataHandler.h"
#include "replay/Vesperine.h"
#include "replay/codec/ghost_file.h"

namespace {

// Times ghost loading and playback on made-up rides, so no recorded files are needed. GhostBench
// writes three encoded files into a folder of its own and builds the engine that reads them; the
// benchmarks then load, start, pause or stop those ghosts through Vesperine. Ghost state is also
// kept in class-wide members that outlive an engine, so it is reset before each engine is built
// and after it is destroyed.
constexpr float kRide = 40.0f;
constexpr float kSampleStep = 0.12f;

// The race bike's recorded objects in recording order: the effects carrier first, the frame last.
ghostfile::File rideFile(const std::string& name, float lane) {
  ghostfile::File f;
  f.name = name;
  f.finishedTime = kRide;
  const char* ids[] = {"EffectsChannel", "BikeFork", "BikeWheel", "BikeSwingArm", "BikeWheel", "BikeFrame"};
  // 40 / 0.12 is 333.3, cut to 333, plus one for the sample at time zero: 334 samples per object,
  // the last at 39.96 s.
  const int samples = static_cast<int>(kRide / kSampleStep) + 1;
  for (int o = 0; o < 6; ++o) {
    ghostfile::Object obj;
    obj.trackName = name;
    obj.id = ids[o];
    if (o > 0) obj.materials = {"VesperinePro/GhostPaint.json"};
    for (int i = 0; i < samples; ++i) {
      const float t = kSampleStep * static_cast<float>(i);
      ghostfile::Sample s;
      s.key = t;
      // The object index shifts each part 0.3 along x, and the lane keeps the three ghosts apart
      // in z. Object 2 at t = 1.2 has x = 14.4 + 0.6 = 15.
      s.position = {12.0f * t + static_cast<float>(o) * 0.3f, 1.0f + 0.5f * std::sin(t), lane};
      // Each object turns 40 degrees a second times its index, wrapped below 360, so object 0
      // never turns. Object 3 at t = 3.6 reaches 432 degrees, stored as 72.
      s.rotation = {0, 0, std::fmod(40.0f * t * static_cast<float>(o), 360.0f)};
      obj.samples.push_back(s);
    }
    f.objects.push_back(std::move(obj));
  }
  return f;
}

// A headless engine with the ghost engine and three opponent files in its persistent folder.
struct GhostBench {
  std::string dir;
  std::unique_ptr<ng::Engine> engine;
  Vesperine* v = nullptr;

  GhostBench() {
    ng::logging::setQuiet(true);
    // The process id in the name keeps benchmark processes running at the same time out of each
    // other's files.
    dir = (std::filesystem::temp_directory_path() / ("nitroghost-bench-" + std::to_string(getpid()))).string();
    ng::EngineOptions o;
    o.headless = true;
    o.openPrefs = false;
    o.dataDir = dir;
    GhostDataHandler::resetClassState();
    engine = std::make_unique<ng::Engine>(o);
    engine->buildFromJson(R"({"objects": [{"name": "GhostEngine",
        "components": [{"type": "Vesperine"}, {"type": "GhostRecordHandler"}, {"type": "GhostReplayHandler"}],
        "children": [{"name": "Ghosts"}]}]})",
                          "bench.json");
    // Valid only once the scene above has been built, since that creates the Vesperine component.
    v = Vesperine::instance.get();
    for (int k = 1; k <= 3; ++k) {
      std::string name = OpponentGhostFile(1, k);
      ng::files::writeBytes(ReplayFolder::fileUnder(dir, name), ghostfile::encode(rideFile(name, static_cast<float>(k))));
    }
    engine->step();
  }
  ~GhostBench() {
    // The engine goes first, while its data folder still exists. Removal takes an error code so
    // that a failed delete cannot throw out of the destructor.
    engine.reset();
    GhostDataHandler::resetClassState();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ng::logging::setQuiet(false);
  }
  std::vector<std::string> loadThree() {
    std::vector<std::string> ids;
    for (int k = 1; k <= 3; ++k) ids.push_back(v->loadReplay(OpponentGhostFile(1, k)));
    return ids;
  }
  void stopAll(const std::vector<std::string>& ids) {
    for (auto& id : ids) v->stopReplaying(id);
    engine->step();
  }
};

void playFrames(benchmark::State& state, bool paused) {
  GhostBench b;
  auto ids = b.loadThree();
  for (auto& id : ids) {
    if (id.empty()) {
      state.SkipWithError("the ghost files did not load");
      return;
    }
    b.v->startReplaying(id);
    // Paused ghosts are loaded and started first, so both runs hold the same objects and differ
    // only in whether they play.
    if (paused) b.v->pauseReplaying(id);
  }
  for (auto _ : state) {
    // Started again before the ride ends, so every frame plays.
    auto& first = GhostReplayHandler::recordedObjects.front()->replayCollection.front();
    // The first track serves as the clock for all of them. Once it is more than 39 s old, every
    // track's start moves to the current time, which keeps the ghosts in step without a reload.
    if (ng::Time::time() - first.started > kRide - 1)
      for (auto& r : GhostReplayHandler::recordedObjects)
        for (auto& t : r->replayCollection) t.started = ng::Time::time();
    b.engine->step();
  }
}

}  // namespace

static void BM_GhostLoad(benchmark::State& state) {
  GhostBench b;
  for (auto _ : state) {
    auto ids = b.loadThree();
    benchmark::DoNotOptimize(ids);
    // Stopping the ghosts and the frame that follows stay outside the timing, and each iteration
    // loads afresh.
    state.PauseTiming();
    if (ids[0].empty()) state.SkipWithError("the ghost files did not load");
    b.stopAll(ids);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GhostLoad)->Unit(benchmark::kMillisecond);

static void BM_GhostLoad_Baseline(benchmark::State& state) {
  // The same setup as the load benchmark, so the files read here have identical contents.
  GhostBench b;
  for (auto _ : state)
    for (int k = 1; k <= 3; ++k) {
      auto bytes = ng::files::readBytes(ReplayFolder::fileUnder(b.dir, OpponentGhostFile(1, k)));
      benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GhostLoad_Baseline)->Unit(benchmark::kMillisecond);

static void BM_GhostPlayback(benchmark::State& state) { playFrames(state, false); }
BENCHMARK(BM_GhostPlayback)->Unit(benchmark::kMicrosecond);

static void BM_GhostPlayback_Baseline(benchmark::State& state) { playFrames(state, true); }
BENCHMARK(BM_GhostPlayback_Baseline)->Unit(benchmark::kMicrosecond);
