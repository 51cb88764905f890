/*
 * Covers two things that must hold while their contents change: events whose handlers add or
 * remove handlers during a raise, and handles that read empty once their object or component is
 * destroyed. The handle tests need the engine fixture because delayed destruction happens as
 * frames are stepped.
 */
#include <gtest/gtest.h>

#include "platform/core/event.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace coretest;

TEST(Events, HandlersRunInOrderAndChangesDuringARaiseAreSafe) {
  ng::Event<> ev;
  std::vector<int> seen;
  // Declared ahead of the first handler, which captures it by reference; the real id is filled in
  // before the raise.
  ng::Event<>::Id second = 0;
  ev.add([&] {
    seen.push_back(1);
    ev.remove(second);                    // removed during the raise: not called
    ev.add([&] { seen.push_back(9); });   // added during the raise: next raise
  });
  second = ev.add([&] { seen.push_back(2); });
  ev.add([&] { seen.push_back(3); });
  ev.raise();
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  seen.clear();
  ev.raise();
  // The first handler adds another 9 in this raise as well, but that one has to wait for a third.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 9}));
  ng::Event<> empty;
  empty.raise();
}

TEST(Events, MemberHandlersComeOffByOwnerAndMethod) {
  struct Listener {
    int a = 0, b = 0;
    void onA(int v) { a += v; }
    void onB(int v) { b += v; }
  } l;
  ng::Event<int> ev;
  ev.add(&l, &Listener::onA);
  ev.add(&l, &Listener::onB);
  ev.raise(2);
  ev.remove(&l, &Listener::onA);
  ev.raise(3);
  EXPECT_EQ(l.a, 2);
  EXPECT_EQ(l.b, 5);
}

class Handles : public ngtest::EngineTest {};

TEST_F(Handles, ReadEmptyOnceTheTargetIsDestroyedAndSlotsAreNotConfused) {
  ng::SceneObject* a = ng::SceneObject::create("A");
  auto* f = a->addComponent<FrameOnly>();
  ng::Handle<ng::SceneObject> ha(a);
  ng::Handle<FrameOnly> hf(f);
  ng::destroyImmediate(a);
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hf);
  EXPECT_EQ(hf.get(), nullptr);
  step();
  // A new object may reuse the slot; the old handle must still read empty.
  ng::SceneObject* b = ng::SceneObject::create("B");
  EXPECT_FALSE(ha);
  EXPECT_TRUE(ng::Handle<ng::SceneObject>(b));
  // Destroying a component alone leaves its object.
  auto* g = b->addComponent<FrameOnly>();
  ng::Handle<FrameOnly> hg(g);
  ng::destroy(g);
  // destroy() takes effect by the end of a step, unlike destroyImmediate() above.
  step();
  EXPECT_FALSE(hg);
  EXPECT_EQ(b->getComponent<FrameOnly>(), nullptr);
  EXPECT_TRUE(b->handle());
}

TEST_F(Handles, DelayedDestroyUsesScaledTime) {
  ng::SceneObject* a = ng::SceneObject::create("A");
  ng::Handle<ng::SceneObject> h(a);
  ng::destroy(a, 0.5f);
  stepSeconds(0.45f);
  EXPECT_TRUE(h);
  stepSeconds(0.1f);
  EXPECT_FALSE(h);
}
