// 2,000 running tweens and 200 clip-animated objects advanced for one frame, against a plain loop that
// writes the same transforms through the same Transform calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace {

// Builds 2,000 movers and 200 parents with an arm each, in an engine given just the tween and
// animation systems. The measured loop advances those two systems directly instead of stepping the
// engine. The baseline builds the same objects with no tweens or clips attached and works out
// their poses by formula. Both count 2,200 items per iteration, so their rates compare directly.
constexpr int kTweens = 2000;
constexpr int kAnimated = 200;
constexpr float kDt = 1.0f / 60.0f;

// Three curves that repeat every second: one moves the object itself, the other two turn and
// stretch its child named Arm.
std::shared_ptr<ng::AnimationClip> sway() {
  std::string error;
  return ng::AnimationClip::parse(R"({"name": "sway", "wrapMode": "loop", "curves": [
      {"property": "localPosition.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
      {"path": "Arm", "property": "localRotation.z", "keys": [[0, -20], [0.5, 20], [1, -20]]},
      {"path": "Arm", "property": "localScale.x", "keys": [[0, 1], [1, 1.5]]}]})",
                                  "sway", error);
}

struct Scene {
  std::unique_ptr<ng::Engine> engine;
  std::vector<ng::SceneObject*> movers;
  std::vector<ng::SceneObject*> animated;
  std::vector<ng::Transform*> arms;

  explicit Scene(bool withTweens) {
    ng::EngineOptions o;
    o.headless = true;
    o.createSystems = false;
    o.openPrefs = false;
    engine = std::make_unique<ng::Engine>(o);
    engine->addSystem(std::make_unique<ng::TweenSystem>());
    engine->addSystem(std::make_unique<ng::AnimationSystem>());
    // Parsed once and shared by all the animated objects.
    auto clip = sway();
    for (int i = 0; i < kTweens; ++i) {
      ng::SceneObject* m = ng::SceneObject::create("Mover");
      movers.push_back(m);
      // Each mover has its own target, from x = 10 for the first to 2009 for the last. The
      // ping-pong loop keeps the tweens running, so the load does not shrink in a long run.
      if (withTweens)
        ng::Tween::moveTo(m, ng::Options{{"x", 10.0f + i}, {"time", 2.0f}, {"easetype", "easeInOutSine"},
                                         {"looptype", "pingPong"}});
    }
    for (int i = 0; i < kAnimated; ++i) {
      ng::SceneObject* a = ng::SceneObject::create("Animated");
      ng::SceneObject* arm = ng::SceneObject::create("Arm");
      // The clip finds the arm by the path "Arm", so it has to be a child before the clip plays.
      arm->transform().setParent(&a->transform(), false);
      animated.push_back(a);
      arms.push_back(&arm->transform());
      if (withTweens) {
        auto* anim = a->addComponent<ng::Animation>();
        anim->addClip(clip);
        anim->play("sway");
      }
    }
  }
};

void BM_Tweens(benchmark::State& state) {
  Scene s(true);
  auto* tweens = s.engine->system<ng::TweenSystem>();
  auto* anims = s.engine->system<ng::AnimationSystem>();
  std::uint64_t frame = 1000;
  for (auto _ : state) {
    // The frame number is raised before the call, so each advance gets a new one, starting at
    // 1001.
    tweens->advance(kDt, kDt, ++frame);
    anims->advance(kDt);
  }
  state.SetItemsProcessed(state.iterations() * (kTweens + kAnimated));
}
BENCHMARK(BM_Tweens);

void BM_Tweens_Baseline(benchmark::State& state) {
  Scene s(false);
  float t = 0.0f;
  for (auto _ : state) {
    t += kDt;
    // A half cosine eases p from 0 towards 1 over two seconds, then starts again. At t = 1 the
    // cosine is 0 and p is 0.5, which puts mover 10 at x = 10.
    float p = 0.5f - 0.5f * std::cos(3.14159265f * std::fmod(t, 2.0f) / 2.0f);
    for (int i = 0; i < kTweens; ++i) {
      ng::Transform& tf = s.movers[static_cast<size_t>(i)]->transform();
      // The position is read first so that y and z keep their values.
      ng::Vec3 pos = tf.position();
      pos.x = (10.0f + i) * p;
      tf.setPosition(pos);
    }
    // One full sine wave per second. At t = 0.25 ph is 1, so the root is at height 1 and the arm
    // is turned by 20; at t = 0.75 they are at 0 and -20.
    float ph = std::sin(t * 6.2831853f);
    for (int i = 0; i < kAnimated; ++i) {
      ng::Transform& root = s.animated[static_cast<size_t>(i)]->transform();
      root.setLocalPose({0, 0.5f + 0.5f * ph, 0}, ng::Quat::identity());
      root.setLocalScale({1, 1, 1});
      ng::Transform& arm = *s.arms[static_cast<size_t>(i)];
      arm.setLocalPose({0, 0, 0}, ng::Quat::euler(0, 0, 20.0f * ph));
      arm.setLocalScale({1.0f + 0.5f * std::fmod(t, 1.0f), 1, 1});
    }
    // Makes the compiler assume the written memory is read, so the transform writes cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kTweens + kAnimated));
}
BENCHMARK(BM_Tweens_Baseline);

}  // namespace
