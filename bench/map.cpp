// One headless frame of the level map "FirstScene" on its won path (the scroll steps, the star fly-in,
// the shatter, the transition and zoom, the drag, tiles and props, the pointers' back-light routines),
// against the same scene with the map's behaviours switched off before their first frame. The map is
// opened again before it would load the next level, so every part of the sequence is measured; the
// counters give the mean frame of the sequence's first and last thirds, which stay level when nothing
// piles up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/prefs.h"
#include "progression/GpsPointerScript.h"
#include "progression/LevelProgressionManager.h"
#include "progression/LevelSelectionScrollController.h"
#include "services/LevelSelectionMusic.h"

namespace {
// The won path lasts until the level load at 14.75 s; the map is reopened a little before.
constexpr int kSequenceFrames = 870;

ng::EngineOptions benchOptions() {
  ng::EngineOptions o;
  o.headless = true;
  o.fixedFrame = true;
  o.openPrefs = false;
  o.dataDir = (std::filesystem::temp_directory_path() / "nitroghost-bench").string();
  return o;
}

bool openWonMap(ng::Engine& engine, bool behaviours) {
  LevelProgressionManager::instance.reset();
  ng::Prefs::setInt("targetLevelIndex", 2);
  ng::Prefs::setInt("currentLevelNumber", 2);
  ng::Prefs::setInt("isLevelComplete", 1);
  if (!engine.loadSceneNow("FirstScene")) return false;
  if (!behaviours) {
    auto off = [](auto list) {
      for (auto* c : list) c->setEnabled(false);
    };
    off(ng::findObjectsOfType<LevelProgressionManager>());
    off(ng::findObjectsOfType<GpsPointerScript>(true));
    off(ng::findObjectsOfType<LevelSelectionScrollController>());
    off(ng::findObjectsOfType<LoopLevelMap>());
    off(ng::findObjectsOfType<LevelSelectionPropAnim>());
    off(ng::findObjectsOfType<LevelSelectionMusic>());
  }
  return LevelProgressionManager::instance.get() != nullptr;
}

void mapFrames(benchmark::State& state, bool behaviours) {
  ng::logging::setQuiet(true);
  {
    ng::Engine engine(benchOptions());
    if (!openWonMap(engine, behaviours)) {
      state.SkipWithError("FirstScene has no level map");
      ng::logging::setQuiet(false);
      return;
    }
    int frame = 0;
    double early = 0, late = 0;
    long earlyN = 0, lateN = 0;
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      engine.stepFrames(1);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (frame < kSequenceFrames / 3) {
        early += us;
        ++earlyN;
      } else if (frame >= 2 * kSequenceFrames / 3) {
        late += us;
        ++lateN;
      }
      if (++frame == kSequenceFrames) {
        state.PauseTiming();
        openWonMap(engine, behaviours);
        frame = 0;
        state.ResumeTiming();
      }
    }
    state.counters["early_us"] = earlyN ? early / double(earlyN) : 0;
    state.counters["late_us"] = lateN ? late / double(lateN) : 0;
  }
  ng::logging::setQuiet(false);
}
}  // namespace

static void BM_MapFrame(benchmark::State& state) { mapFrames(state, true); }
BENCHMARK(BM_MapFrame)->Iterations(2 * kSequenceFrames);

static void BM_MapFrame_Baseline(benchmark::State& state) { mapFrames(state, false); }
BENCHMARK(BM_MapFrame_Baseline)->Iterations(2 * kSequenceFrames);
