/*
 * Checks the order in which the engine calls component hooks, from wake to destroy, and how
 * physics steps follow game time. Tests build a small scene from JSON, run whole frames with
 * step() and compare the text from take() with the calls they expect. The journal behind take() is
 * shared by all recording components, so an expectation covers just what was written since it was
 * last cleared.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace coretest;
using ngtest::EngineTest;

class FrameOrder : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The journal outlives a fixture, so entries left by an earlier test would show up in this
    // one's first take().
    clearJournal();
  }
  std::string take() {
    std::string s = joined(journal());
    clearJournal();
    return s;
  }
};

TEST_F(FrameOrder, ObjectsPresentAtLoadWakeInFileOrderThenRunTheFrame) {
  build(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder"}]},
    {"name": "B", "components": [{"type": "Recorder"}], "children": [
      {"name": "C", "components": [{"type": "Recorder"}]}]}]})");
  EXPECT_EQ(take(), "A.wake A.enable B.wake B.enable C.wake C.enable");
  // 60 fps at time scale 1 gives no physics step in the first frame (1/60 < 0.02), one in the second.
  step();
  EXPECT_EQ(take(), "A.first B.first C.first A.frame B.frame C.frame A.after B.after C.after");
  step();
  EXPECT_EQ(take(), "A.step B.step C.step A.frame B.frame C.frame A.after B.after C.after");
}

TEST_F(FrameOrder, ObjectCreatedMidFrameWakesInsideTheCallAndStartsNextFrame) {
  auto roots = build(R"({"objects": [{"name": "Spawner", "components": [{"type": "Scripted"}]}]})");
  auto* s = roots[0]->getComponent<Scripted>();
  s->onFrameDo = [](Scripted& self) {
    // The frame count is 1 during the first step; without this check the second step would create
    // another N.
    if (ng::Time::frameCount() != 1) return;
    journal().push_back("spawn.begin");
    ng::SceneObject* o = ng::SceneObject::create("N");
    o->addComponent<Recorder>();
    journal().push_back("spawn.end");
    (void)self;
  };
  step();
  // Not started yet, so no after-frame call either.
  EXPECT_EQ(take(), "spawn.begin N.wake N.enable spawn.end");
  step();
  // The first-frame call comes ahead of the physics step, so a component is started before it is
  // stepped.
  EXPECT_EQ(take(), "N.first N.step N.frame N.after");
}

TEST_F(FrameOrder, DeferredDestroyRunsAfterTheFrameAndHandlesReadEmpty) {
  auto roots = build(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}],
                                     "children": [{"name": "Kid", "components": [{"type": "Recorder"}]}]},
                                    {"name": "Killer", "components": [{"type": "Scripted"}]}]})");
  ng::Handle<ng::SceneObject> a = roots[0]->handle();
  ng::Handle<Recorder> kid(roots[0]->transform().child(0)->object().getComponent<Recorder>());
  // Killer is last in the file, so A and Kid have had their frame call when the request comes.
  // Their after-frame call still follows, because destroy() only marks them until the frame is
  // over.
  roots[1]->getComponent<Scripted>()->onFrameDo = [a](Scripted&) {
    if (ng::Time::frameCount() == 2 && a) {
      ng::destroy(a.get());
      journal().push_back("destroy.asked");
    }
  };
  step();
  take();
  step();
  // The whole subtree is disabled before any of it is destroyed.
  EXPECT_EQ(take(), "A.step Kid.step A.frame Kid.frame destroy.asked A.after Kid.after A.disable Kid.disable A.destroy Kid.destroy");
  EXPECT_FALSE(a);
  EXPECT_FALSE(kid);
  step();
  EXPECT_EQ(take(), "");
}

TEST_F(FrameOrder, ActivationWakesOnceAndEnablesEachTime) {
  auto roots = build(R"({"objects": [{"name": "P", "active": false, "children": [
                          {"name": "Q", "components": [{"type": "Recorder"}, {"type": "Recorder", "enabled": false, "label": "Off"}]}]}]})");
  EXPECT_EQ(take(), "");
  roots[0]->setActive(true);
  // A disabled component still wakes; only enabled ones are enabled.
  EXPECT_EQ(take(), "Q.wake Q.enable Off.wake");
  roots[0]->setActive(false);
  EXPECT_EQ(take(), "Q.disable");
  roots[0]->setActive(true);
  EXPECT_EQ(take(), "Q.enable");
  auto* off = roots[0]->transform().child(0)->object().getComponents<Recorder>()[1];
  // Off is awake but was never enabled, so this frame passes it by; its first-frame call waits
  // until setEnabled(true) below.
  step();
  EXPECT_EQ(take(), "Q.first Q.frame Q.after");
  off->setEnabled(true);
  step();
  EXPECT_EQ(take(), "Off.enable Off.first Q.step Off.step Q.frame Off.frame Q.after Off.after");
}

TEST_F(FrameOrder, OnlyOverriddenHooksAreListed) {
  // Equality, not a bit test: a hook that FrameOnly leaves alone must not add its bit.
  EXPECT_EQ(ng::hookMaskOf<FrameOnly>(), uint32_t(ng::kHookFrame));
  EXPECT_NE(ng::hookMaskOf<Recorder>() & ng::kHookPhysicsStep, 0u);
  EXPECT_EQ(ng::hookMaskOf<Recorder>() & ng::kHookGui, 0u);
}

TEST_F(FrameOrder, PhysicsStepsFollowScaledTimeAndStopAtScaleZero) {
  auto roots = build(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})");
  step();
  take();
  ng::Time::setTimeScale(0.8f);
  // 60 frames at 0.8 = 0.8 s of game time = 40 steps of 0.02 s.
  uint64_t before = engine().clock().physicsStepCount;
  // The frame run above left 1/60 s unspent, so the total is 0.8167 s: 40 steps with 0.0167 s
  // over, a margin that keeps rounding from losing the 40th.
  step(60);
  EXPECT_EQ(engine().clock().physicsStepCount - before, 40u);
  ng::Time::setTimeScale(0);
  before = engine().clock().physicsStepCount;
  step(30);
  EXPECT_EQ(engine().clock().physicsStepCount, before);
}

TEST_F(FrameOrder, TimeInsidePhysicsStepReadsTheStep) {
  auto roots = build(R"({"objects": [{"name": "A"}]})");
  struct Probe : ng::Component {
    float dt = -1, t = -1;
    void onPhysicsStep() override {
      dt = ng::Time::deltaTime();
      t = ng::Time::time();
    }
  };
  auto* p = roots[0]->addComponent<Probe>();
  // Three frames give 0.05 s, so two steps run, at 0.02 and 0.04, and the probe keeps the values
  // of the last. Its -1 start values would fail the checks if no step ran.
  step(3);
  EXPECT_FLOAT_EQ(p->dt, 0.02f);
  EXPECT_NEAR(p->t, 0.04f, 1e-6);
}

// Changes made by an earlier component during the every-frame pass reach later ones in the same pass:
// one disabled, deactivated or destroyed now is skipped, one enabled again (already started) is called,
// and a component added now waits for its first-frame call.
TEST_F(FrameOrder, ChangesDuringThePassReachLaterComponentsAtOnce) {
  auto roots = build(R"({"objects": [
    {"name": "Boss", "components": [{"type": "Scripted"}]},
    {"name": "A", "components": [{"type": "Recorder"}]},
    {"name": "B", "components": [{"type": "Recorder"}]},
    {"name": "C", "components": [{"type": "Recorder"}]},
    {"name": "D", "components": [{"type": "Recorder"}]},
    {"name": "E", "components": [{"type": "Recorder"}]}]})");
  auto rec = [&](int i) { return roots[static_cast<size_t>(i)]->getComponent<Recorder>(); };
  // Two frames start every recorder, so B, enabled again later, gets a frame call at once and not
  // a first-frame call.
  step(2);
  rec(2)->setEnabled(false);
  // Boss is first in the file, so its action runs before the others' frame calls in the same pass.
  // The physics step is over by then, which is why A, C, D and E still show a step in frame 3
  // while B, disabled beforehand, does not.
  roots[0]->getComponent<Scripted>()->onFrameDo = [&](Scripted&) {
    if (ng::Time::frameCount() != 3) return;
    rec(1)->setEnabled(false);
    rec(2)->setEnabled(true);
    roots[3]->setActive(false);
    ng::destroyImmediate(roots[4]);
    roots[5]->addComponent<Recorder>()->label = "E2";
  };
  take();
  step();
  // The new component wakes before its label is set, under its object's name.
  EXPECT_EQ(take(), "A.step C.step D.step E.step A.disable B.enable C.disable D.disable D.destroy E.wake E.enable "
                    "B.frame E.frame B.after E.after");
  step();
  EXPECT_EQ(take(), "E2.first B.step E.step E2.step B.frame E.frame E2.frame B.after E.after E2.after");
}
