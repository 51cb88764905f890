// 1,000 touch buttons testing a held pointer every frame, against 1,000 components with an empty
// every-frame call on the same interface (the same canvas, rectangles and held pointer): the cost of the
// buttons' own hit tests and steps over the bare per-frame dispatch. The interface's own layout and
// pointer pass over 1,000 rectangles is in both and is measured by BM_TouchButtonsBareBaseline, which
// has the empty components without any interface.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/ZuButtonListener.h"

namespace {

constexpr int kButtons = 1000;

class EmptyEveryFrame : public ng::Component {
 public:
  int frames = 0;
  void onFrame() override { benchmark::DoNotOptimize(++frames); }
};
NG_COMPONENT(EmptyEveryFrame) {}

ng::EngineOptions benchOptions() { return ngbench::headlessOptions(); }

// A 40 x 25 grid of 30 x 20 rectangles on an unscaled canvas, each with a component of type T; the
// pointer is held over one of them.
template <typename T>
void heldPointerGrid(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  ng::SceneObject* canvas = ng::SceneObject::create("Canvas");
  canvas->addComponent<ng::Canvas>()->scaleWithScreenSize = false;
  canvas->addComponent<ng::RectTransform>();
  for (int i = 0; i < kButtons; ++i) {
    ng::SceneObject* b = ng::SceneObject::create("Button" + std::to_string(i));
    b->transform().setParent(&canvas->transform(), false);
    auto* rt = b->addComponent<ng::RectTransform>();
    rt->anchoredPosition = {static_cast<float>((i % 40) * 32 - 640), static_cast<float>((i / 40) * 24 - 300)};
    rt->sizeDelta = {30, 20};
    b->addComponent<T>();
  }
  engine.stepFrames(2);
  ng::Input::injectPointer(640, 360, true);
  engine.stepFrames(2);
  for (auto _ : state) engine.step();
  ng::Input::injectPointer(640, 360, false);
  engine.step();
}

void BM_TouchButtons(benchmark::State& state) { heldPointerGrid<ZuButtonResponder>(state); }
BENCHMARK(BM_TouchButtons);

void BM_TouchButtons_Baseline(benchmark::State& state) { heldPointerGrid<EmptyEveryFrame>(state); }
BENCHMARK(BM_TouchButtons_Baseline);

void BM_TouchButtonsBareBaseline(benchmark::State& state) {
  ng::Engine engine(benchOptions());
  for (int i = 0; i < kButtons; ++i) ng::SceneObject::create("Empty" + std::to_string(i))->addComponent<EmptyEveryFrame>();
  engine.stepFrames(4);
  for (auto _ : state) engine.step();
}
BENCHMARK(BM_TouchButtonsBareBaseline);

}  // namespace
