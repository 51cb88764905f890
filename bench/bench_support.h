#pragma once
// What the benchmarks share: an engine that runs headless without the player's saved settings, and,
// for runs that write level events or replays, a data folder of their own; the timed loop of a ride.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/core/engine.h"

namespace ngbench {

inline ng::EngineOptions headlessOptions() {
  ng::EngineOptions o;
  o.headless = true;
  o.openPrefs = false;
  return o;
}

// Level events and replays go to a scratch folder, never the player's data folder.
inline ng::EngineOptions headlessOptionsWithScratchData() {
  ng::EngineOptions o = headlessOptions();
  o.dataDir = (std::filesystem::temp_directory_path() / "nitroghost-bench").string();
  return o;
}

// One engine frame per iteration; every `framesPerRide` frames `restart` starts the ride again, outside
// the timing. A restart that fails ends the run with `failure` as its error.
template <typename Restart>
void stepRides(benchmark::State& state, ng::Engine& engine, int framesPerRide, Restart restart, const char* failure) {
  int frames = 0;
  for (auto _ : state) {
    if (++frames == framesPerRide) {
      state.PauseTiming();
      frames = 0;
      const bool ok = restart();
      state.ResumeTiming();
      if (!ok) {
        state.SkipWithError(failure);
        break;
      }
    }
    engine.step();
  }
}

}  // namespace ngbench
