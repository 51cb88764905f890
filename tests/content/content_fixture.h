#pragma once
// A headless engine for level-content tests: race statics cleared, a clock that reads game seconds since
// a hazard's first frame, pose checks by the angle between rotations, and stand-in colliders that walk
// into trigger volumes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/quat.h"
#include "platform/physics/physics.h"
#include "support/race_fixture.h"

namespace contenttest {

class ContentTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
  }

  // Runs the first frame of what was just made and starts the clock there.
  void startClock() {
    step();
    t0_ = ng::Time::timeAsDouble();
  }
  double now() const { return ng::Time::timeAsDouble() - t0_; }
  // Steps until at least t game seconds have passed since startClock().
  void stepTo(double t) {
    int guard = 0;
    while (now() < t - 1e-9 && guard++ < 100000) step();
  }

  // An object with a kinematic body and a box collider, tagged as given, parked far from everything.
  ng::SceneObject* standIn(const std::string& name, const std::string& tag) {
    ng::SceneObject* o = engine().createObject(name);
    o->setTag(tag);
    o->transform().setPosition(kParked);
    auto* rb = o->addComponent<ng::Rigidbody>();
    rb->setKinematic(true);
    rb->setUseGravity(false);
    o->addComponent<ng::BoxCollider>();
    return o;
  }
  // A trigger volume 2 m wide at x.
  ng::SceneObject* volume(const std::string& name, const std::string& tag, float x) {
    ng::SceneObject* o = engine().createObject(name);
    o->setTag(tag);
    o->transform().setPosition({x, 0, 0});
    o->transform().setLocalScale({2, 4, 4});
    o->addComponent<ng::BoxCollider>()->setTrigger(true);
    return o;
  }
  // Moves the stand-in into (or out of) the volume at x and gives the physics two steps to notice.
  void enter(ng::SceneObject* who, float x) { moveAndSettle(who, {x, 0, 0}); }
  void leave(ng::SceneObject* who) { moveAndSettle(who, kParked); }

  static constexpr ng::Vec3 kParked{-500, 0, 0};

 private:
  void moveAndSettle(ng::SceneObject* who, ng::Vec3 p) {
    // A stand-in with a body is moved through the physics, as a ridden body moves.
    if (auto* rb = who->getComponent<ng::Rigidbody>()) {
      rb->wakeUp();
      rb->movePosition(p);
    } else {
      who->transform().setPosition(p);
    }
    const uint64_t s = engine().clock().physicsStepCount;
    while (engine().clock().physicsStepCount < s + 2) step();
  }
  double t0_ = 0;
};

// Degrees between the object's world rotation and the rotation of these Euler angles.
inline float offBy(const ng::Transform& t, ng::Vec3 euler) { return ng::angle(t.rotation(), ng::Quat::euler(euler)); }

}  // namespace contenttest
