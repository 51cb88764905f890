#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace coretest;
using ngtest::EngineTest;

namespace {
ng::Routine waitThenNote(ng::wait::Awaiter w, std::string label) {
  journal().push_back(label + ".start");
  co_await w;
  journal().push_back(label + ".resumed@" + std::to_string(ng::Time::frameCount()));
}
ng::Routine ticker(int* count) {
  for (;;) {
    ++*count;
    co_await ng::wait::frame();
  }
}
ng::Routine child(int frames) {
  for (int i = 0; i < frames; ++i) co_await ng::wait::frame();
  journal().push_back("child.done@" + std::to_string(ng::Time::frameCount()));
}
ng::Routine parent(ng::Component* host) {
  co_await host->startRoutine(child(2));
  journal().push_back("parent.after@" + std::to_string(ng::Time::frameCount()));
}
}  // namespace

class Routines : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    clearJournal();
    host = ng::SceneObject::create("Host")->addComponent<FrameOnly>();
  }
  FrameOnly* host = nullptr;
};

struct WaitCase {
  const char* name;
  ng::wait::Awaiter (*make)();
  uint64_t resumeFrame;  // started during frame 1 (from a routine-free point: before stepping)
};

TEST_F(Routines, EveryWaitKindResumesOnTheRightFrame) {
  // Started before frame 1 (frame count 0). 60 fps, time scale 1.
  const WaitCase cases[] = {
      {"frame", [] { return ng::wait::frame(); }, 1},
      {"zero", [] { return ng::wait::seconds(0); }, 1},
      {"negative", [] { return ng::wait::seconds(-1); }, 1},
      {"tenth", [] { return ng::wait::seconds(0.1); }, 6},   // 6/60 s >= 0.1
      {"real", [] { return ng::wait::realSeconds(0.5); }, 30},
      {"physics", [] { return ng::wait::physicsStep(); }, 2},  // first step comes in frame 2
      {"endOfFrame", [] { return ng::wait::endOfFrame(); }, 1},
  };
  for (auto& c : cases) host->startRoutine(waitThenNote(c.make(), c.name));
  step(40);
  for (auto& c : cases) {
    std::string want = std::string(c.name) + ".resumed@" + std::to_string(c.resumeFrame);
    EXPECT_NE(std::find(journal().begin(), journal().end(), want), journal().end()) << want << " in " << joined(journal());
  }
}

// The flag is written on the frame a wait of the same length resumes (6/60 s >= 0.1), not before.
TEST_F(Routines, SetAfterWritesTheFlagWhenItsWaitEnds) {
  bool flag = false;
  host->startRoutine(ng::setAfter(0.1, flag, true));
  step(5);
  EXPECT_FALSE(flag);
  step();
  EXPECT_TRUE(flag);
}

TEST_F(Routines, StartRunsToTheFirstWaitAtOnce) {
  host->startRoutine(waitThenNote(ng::wait::frame(), "r"));
  EXPECT_EQ(joined(journal()), "r.start");
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
  ng::Time::setTimeScale(0);
  host->startRoutine(waitThenNote(ng::wait::seconds(0.1), "scaled"));
  host->startRoutine(waitThenNote(ng::wait::realSeconds(0.1), "real"));
  step(30);
  EXPECT_EQ(joined(journal()), "scaled.start real.start real.resumed@6");
}

TEST_F(Routines, UntilAndWaitingForAnotherRoutine) {
  bool flag = false;
  host->startRoutine([](bool* f) -> ng::Routine {
    co_await ng::wait::until([f] { return *f; });
    journal().push_back("until@" + std::to_string(ng::Time::frameCount()));
  }(&flag));
  host->startRoutine(parent(host));
  step(3);
  flag = true;
  step(2);
  EXPECT_EQ(joined(journal()), "child.done@2 parent.after@2 until@4");
}

TEST_F(Routines, DeactivationStopsDisablingDoesNot) {
  int count = 0;
  host->startRoutine(ticker(&count));
  step(2);
  EXPECT_EQ(count, 3);
  host->setEnabled(false);
  step(2);
  EXPECT_EQ(count, 5);
  host->object().setActive(false);
  step(2);
  host->object().setActive(true);
  step(2);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, StopByHandleNameAndAll) {
  int a = 0, b = 0, c = 0;
  ng::RoutineHandle ha = host->startRoutine(ticker(&a));
  host->startRoutine("B", ticker(&b));
  host->startRoutine("C", ticker(&c));
  step();
  host->stopRoutine(ha);
  host->stopRoutine("B");
  EXPECT_FALSE(ha.running());
  step(2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 4);
  host->stopAllRoutines();
  step();
  EXPECT_EQ(c, 4);
}

TEST_F(Routines, HostedOnAnotherComponentEndsWithThatHost) {
  auto* other = ng::SceneObject::create("Other")->addComponent<FrameOnly>();
  int count = 0;
  other->startRoutine(ticker(&count));
  step();
  ng::destroy(&other->object());
  // Frame 2 still resumes it (routines run before deferred destroys); after that it is gone.
  step(3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(engine().routineCount(), 0u);
}

TEST_F(Routines, ARoutineMayStopItselfAndDestroyItsHost) {
  host->startRoutine([](FrameOnly* h) -> ng::Routine {
    co_await ng::wait::frame();
    h->stopAllRoutines();
    ng::destroyImmediate(&h->object());
    journal().push_back("after-stop");
    co_await ng::wait::frame();
    journal().push_back("never");
  }(host));
  step(3);
  EXPECT_EQ(joined(journal()), "after-stop");
}

// The physics-step and end-of-frame passes are skipped while no routine waits for them: routines of those
// kinds that were stopped (waiting, or by themselves before they waited) must not leave a later one of the
// same kind unresumed, nor may one that alternates between the two kinds be lost.
TEST_F(Routines, PhysicsAndEndOfFrameWaitsResumeAfterOthersOfTheirKindStopped) {
  auto stopped = host->startRoutine(waitThenNote(ng::wait::endOfFrame(), "stopped"));
  host->stopRoutine(stopped);
  host->startRoutine("self", [](FrameOnly* h) -> ng::Routine {
    h->stopRoutine("self");
    co_await ng::wait::physicsStep();
    journal().push_back("self.never");
  }(host));
  step(1);
  int eof = 0, physics = 0;
  host->startRoutine([](int* e, int* p) -> ng::Routine {
    for (;;) {
      co_await ng::wait::endOfFrame();
      ++*e;
      co_await ng::wait::physicsStep();
      ++*p;
    }
  }(&eof, &physics));
  host->startRoutine(waitThenNote(ng::wait::endOfFrame(), "late"));
  step(10);
  EXPECT_EQ(joined(journal()), "stopped.start late.start late.resumed@2");
  EXPECT_GE(eof, 4);
  EXPECT_GE(physics, 4);
}

// One pass resumes due routines in start order whatever they wait for; conditions are tested in that
// order too, so a routine resumed earlier in the pass is seen by a later condition and not by an earlier
// one. A routine waiting for another's end resumes the moment that one ends, inside the same pass.
TEST_F(Routines, OnePassResumesInStartOrderAcrossWaitKinds) {
  bool early = false, late = false;
  auto note = [](std::string label) { journal().push_back(label + "@" + std::to_string(ng::Time::frameCount())); };
  host->startRoutine([](bool* f, decltype(note) n) -> ng::Routine {
    co_await ng::wait::until([f] { return *f; });
    n("untilEarly");
  }(&early, note));
  host->startRoutine([](decltype(note) n) -> ng::Routine {
    co_await ng::wait::seconds(0);
    n("seconds");
  }(note));
  host->startRoutine([](bool* e, bool* l, decltype(note) n) -> ng::Routine {
    co_await ng::wait::frame();
    n("frame.sets");
    *e = true;
    *l = true;
  }(&early, &late, note));
  ng::RoutineHandle target = host->startRoutine([](decltype(note) n) -> ng::Routine {
    co_await ng::wait::frame();
    n("target.end");
  }(note));
  host->startRoutine([](decltype(note) n) -> ng::Routine {
    co_await ng::wait::realSeconds(0);
    n("real");
  }(note));
  host->startRoutine([](bool* f, decltype(note) n) -> ng::Routine {
    co_await ng::wait::until([f] { return *f; });
    n("untilLate");
  }(&late, note));
  host->startRoutine([](ng::RoutineHandle t, decltype(note) n) -> ng::Routine {
    co_await t;
    n("afterTarget");
  }(target, note));
  host->startRoutine([](decltype(note) n) -> ng::Routine {
    co_await ng::wait::frame();
    n("lastFrame");
  }(note));
  step(2);
  EXPECT_EQ(joined(journal()),
            "seconds@1 frame.sets@1 target.end@1 afterTarget@1 real@1 untilLate@1 lastFrame@1 untilEarly@2");
}

// A routine started during a pass comes after every routine started before it: a parent that starts its
// child mid-pass and waits for it resumes when the child ends, after the routines between them.
TEST_F(Routines, ARoutineStartedMidPassComesLastInTheOrder) {
  auto note = [](std::string label) { journal().push_back(label + "@" + std::to_string(ng::Time::frameCount())); };
  host->startRoutine([](ng::Component* h, decltype(note) n) -> ng::Routine {
    co_await ng::wait::frame();
    co_await h->startRoutine([](decltype(note) n2) -> ng::Routine {
      co_await ng::wait::frame();
      n2("child.end");
    }(n));
    n("parent");
  }(host, note));
  host->startRoutine([](decltype(note) n) -> ng::Routine {
    for (int i = 0; i < 2; ++i) {
      co_await ng::wait::frame();
      n("other");
    }
  }(note));
  step(2);
  EXPECT_EQ(joined(journal()), "other@1 other@2 child.end@2 parent@2");
}

// ---- Delayed and repeating calls

class Invokes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    clearJournal();
    auto roots = build(R"({"objects": [{"name": "F", "components": [{"type": "Fields"}]}]})");
    f = roots[0]->getComponent<Fields>();
  }
  Fields* f = nullptr;
};

TEST_F(Invokes, DelayedRepeatingCancelAndPending) {
  f->invoke("Ping", 0.1f);
  EXPECT_TRUE(f->isInvoking("Ping"));
  step(5);  // 0.083 s
  EXPECT_EQ(f->calls, 0);
  step();  // 0.1 s
  EXPECT_EQ(f->calls, 1);
  EXPECT_FALSE(f->isInvoking("Ping"));

  // Due at 0.1, 0.35, 0.6 and 0.85 within the next 59 frames (up to 1.083 s).
  f->invokeRepeating("Ping", 0, 0.25f);
  step(59);
  EXPECT_EQ(f->calls, 1 + 4);
  f->cancelInvoke("Ping");
  step(60);
  EXPECT_EQ(f->calls, 5);
}

TEST_F(Invokes, UnknownOperationIsLoggedAndDelayedCallsEndWithTheComponent) {
  ng::LogCapture logs;
  f->invoke("NoSuchOp", 0);
  EXPECT_TRUE(logs.contains("NoSuchOp"));
  f->invokeRepeating("Ping", 0.5f, 0.5f);
  ng::destroy(f);
  stepSeconds(2);
  EXPECT_EQ(journal().size(), 0u);
}
