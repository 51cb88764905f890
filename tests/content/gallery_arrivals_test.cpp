// HazardGallery's hazards against the race bike's own crash rule: the bike, riding at full speed, is set
// down ahead of a hazard so that it arrives at a chosen moment of the hazard's timetable. Inside the
// harmful window it crashes; outside it, it passes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/MoveCubeTriggerOld.h"
#include "content_fixture.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "rider/BikeController.h"

namespace {

// The accelerate button's centre in the 1280 x 720 window.
constexpr float kAccelX = 1160, kAccelY = 600;
// The held ride's speed along x, game metres per second.
constexpr float kSpeed = 50;

class GalleryArrivals : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    ng::logging::setQuiet(true);
    ASSERT_TRUE(engine().loadSceneNow("HazardGallery"));
    step(2);
    bike = BikeController::instance.get();
    ASSERT_TRUE(bike && bike->body);
    // The castle jump would throw the bike away from the bays: its triggers leave the scene.
    for (MoveCubeTriggerOld* m : ng::findObjectsOfType<MoveCubeTriggerOld>()) m->object().setActive(false);
    ng::Input::injectPointer(kAccelX, kAccelY, true);
    step();
    startClock();
    // Up to full speed on the flat behind the kicker.
    placeBike(440);
    stepTo(1.5);
  }
  void TearDown() override {
    ng::logging::setQuiet(false);
    ContentTest::TearDown();
  }

  ng::Transform* bay(const std::string& path) {
    ng::SceneObject* bays = ng::SceneObject::find("Bays");
    return bays ? bays->transform().find(path) : nullptr;
  }
  // Sets the riding bike down with its frame at x on the flat (ground at y 0), keeping its speed.
  void placeBike(float x) {
    const ng::Vec3 f = bike->body->position();
    const ng::Vec3 shift{x - f.x, 0.85f - f.y, -f.z};
    for (ng::Rigidbody* rb : bike->allBodies()) {
      rb->transform().setPosition(rb->transform().position() + shift);
      const ng::Vec3 v = rb->velocity();
      rb->setVelocity({kSpeed, v.y > 0 ? 0 : v.y, 0});
    }
  }
  // Keeps the bike riding on the flat behind the bays until the condition holds.
  void waitFor(const std::function<bool()>& condition, double limit = 20) {
    const double until = now() + limit;
    while (!condition() && now() < until) {
      step();
      if (bike->body->position().x > 680) placeBike(440);
    }
    ASSERT_TRUE(condition()) << "the hazard never reached that moment";
  }
  // Sets the bike down so that it reaches x after `seconds`, rides on past it, and says whether it crashed.
  bool arriveAfter(float x, float seconds) {
    placeBike(x - kSpeed * seconds);
    const double until = now() + seconds + 1.0;
    while (bike->body->position().x < x + 6 && !BikeController::crashed && now() < until) {
      step();
    }
    step(2);
    return BikeController::crashed;
  }

  static float zAngle(const ng::Transform& t) {
    const float z = t.eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  BikeController* bike = nullptr;
};


TEST_F(GalleryArrivals, UnderThePendulumHammerInItsHoldTheBikePasses) {
  ng::Transform* hammer = bay("NewHammers/Left");
  ASSERT_TRUE(hammer);
  const float x = hammer->position().x;
  // The hold at 40 degrees lasts 1.2 s: arriving 0.6 s into it the head is well above the rider.
  waitFor([&] { return contenttest::offBy(*hammer, {0, 0, 40}) > 1.0f; });
  waitFor([&] { return contenttest::offBy(*hammer, {0, 0, 40}) < 0.01f; });
  EXPECT_FALSE(arriveAfter(x, 0.6f));
}

TEST_F(GalleryArrivals, UnderThePendulumHammerHalfwayBackTheBikeCrashes) {
  ng::Transform* hammer = bay("NewHammers/Left");
  ASSERT_TRUE(hammer);
  const float x = hammer->position().x;
  // The return swing takes 1 s from 40 to -40: halfway back the head hangs straight down over the track.
  waitFor([&] { return contenttest::offBy(*hammer, {0, 0, 40}) < 0.01f; });
  waitFor([&] { return zAngle(*hammer) < 39.0f; });
  EXPECT_TRUE(arriveAfter(x, 0.5f));
}

TEST_F(GalleryArrivals, TheSlidingDoorLetsTheBikeThroughNarrowAndStopsItWide) {
  ng::Transform* door = bay("Rollers/SlidingDoor");
  ASSERT_TRUE(door);
  const float x = door->position().x;
  const float narrow = door->localScale().x;
  // Each phase lasts 0.9 s; arriving as it snaps narrow the bike gets through before it widens far.
  waitFor([&] { return door->localScale().x > 8.4f; });
  waitFor([&] { return door->localScale().x == narrow; });
  EXPECT_FALSE(arriveAfter(x, 0.02f));
}

TEST_F(GalleryArrivals, TheSlidingDoorWideAcrossTheTrackStopsTheBike) {
  ng::Transform* door = bay("Rollers/SlidingDoor");
  ASSERT_TRUE(door);
  const float x = door->position().x;
  waitFor([&] { return door->localScale().x > 8.4f; });
  EXPECT_TRUE(arriveAfter(x, 0.05f));
}

// The crusher starts pumping when something tagged "Player" enters its trigger: down to the track over
// 0.8 s and back up over 0.8 s. A stand-in rider walks through the trigger; the bike comes along later.
TEST_F(GalleryArrivals, TheCrusherStopsTheBikeWhenDownAndLetsItThroughWhenUp) {
  ng::Transform* trigger = bay("TriggerTweens/CrusherTrigger");
  ng::Transform* crusher = bay("TriggerTweens/Crusher");
  ASSERT_TRUE(trigger && crusher);
  const float x = crusher->position().x;
  struct Row {
    float after;
    bool crashes;
  };
  for (const Row& row : {Row{1.6f, false}, Row{0.8f, true}}) {
    SCOPED_TRACE(row.after);
    ASSERT_FALSE(BikeController::crashed);
    placeBike(440);
    ng::SceneObject* walker = standIn("Walker", "Player");
    enter(walker, trigger->position().x);
    leave(walker);
    // The bike's own entry comes within the trigger's 3 s lock, so only the stand-in's counts.
    EXPECT_EQ(arriveAfter(x, row.after - 0.05f), row.crashes);
    ng::destroyImmediate(walker);
    // The lock runs out while the bike rides the flat behind the bays.
    const double until = now() + 3.5;
    waitFor([&] { return now() >= until; });
  }
}

}  // namespace
