// The cost of the frame loop itself: components with an every-frame call against a plain loop of the same
// virtual calls; resuming many routines; one frame of many saved-settings writes is in prefs.cpp.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace {
class Spinner : public ng::Component {
 public:
  float angle = 0;
  void onFrame() override { angle += 0.5f; }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void tick() = 0;
};
struct PlainSpinner final : PlainBase {
  float angle = 0;
  void tick() override { angle += 0.5f; }
};

ng::EngineOptions benchOptions() {
  ng::EngineOptions o;
  o.headless = true;
  o.createSystems = false;
  o.openPrefs = false;
  return o;
}
}  // namespace

static void BM_Frame(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  for (int i = 0; i < 10000; ++i) ng::SceneObject::create("S")->addComponent<Spinner>();
  engine.step();
  for (auto _ : state) engine.step();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame);

static void BM_Frame_Baseline(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> v;
  for (int i = 0; i < 10000; ++i) v.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& p : v) p->tick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame_Baseline);

namespace {
ng::Routine forever(int* n) {
  for (;;) {
    ++*n;
    co_await ng::wait::frame();
  }
}
}  // namespace

static void BM_Routines(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  int n = 0;
  auto* host = ng::SceneObject::create("Host")->addComponent<Spinner>();
  for (int i = 0; i < 10000; ++i) host->startRoutine(forever(&n));
  for (auto _ : state) engine.step();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Routines);

// The same number of resumptions of plain coroutine handles, with no scheduler around them.
static void BM_Routines_Baseline(benchmark::State& state) {
  int n = 0;
  std::vector<ng::Routine::Handle> hs;
  for (int i = 0; i < 10000; ++i) {
    ng::Routine r = forever(&n);
    hs.push_back(r.release());
  }
  for (auto _ : state)
    for (auto h : hs) h.resume();
  for (auto h : hs) h.destroy();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Routines_Baseline);
