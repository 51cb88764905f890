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

// How a row brings its hazard to the chosen moment: the wake (a stand-in rider walking through the bay's
// trigger, for the hazards that sleep until then) and the moment itself, read off the hazard's pose.
struct ArrivalRow {
  const char* name;
  const char* trigger;  // "" for a hazard that moves from the start
  const char* moving;   // the part whose pose says where the hazard is in its timetable
  std::function<bool(const ng::Transform& moving)> moment;
  float x;      // where along the track the hazard stands in the bike's way
  float after;  // seconds from the moment to the bike's arrival at x
  bool crashes;
};

void PrintTo(const ArrivalRow& r, std::ostream* os) { *os << r.name; }

// Whether the part is within `tolerance` degrees of the rotation of these Euler angles.
bool near(const ng::Transform& t, ng::Vec3 euler, float tolerance) {
  return contenttest::offBy(t, euler) < tolerance;
}

class GalleryArrivalTable : public GalleryArrivals, public ::testing::WithParamInterface<ArrivalRow> {};

TEST_P(GalleryArrivalTable, CrashesInsideTheHarmfulWindowAndPassesOutsideIt) {
  const ArrivalRow& row = GetParam();
  ng::Transform* moving = bay(row.moving);
  ASSERT_TRUE(moving) << row.moving;
  if (*row.trigger) {
    ng::Transform* trigger = bay(row.trigger);
    ASSERT_TRUE(trigger) << row.trigger;
    ng::SceneObject* walker = standIn("Walker", "Player");
    enter(walker, trigger->position().x);
    leave(walker);
  }
  waitFor([&] { return row.moment(*moving); });
  EXPECT_EQ(arriveAfter(row.x, row.after), row.crashes);
  // The body sensor renames the ground it meets: a crash there is the bike going over, not the hazard.
  EXPECT_FALSE(ng::SceneObject::find("deadC")) << "the bike went over on its own";
}

// Rates: the slam hammers go down over 0.4 s to 88 degrees, hold 1.2 s, come back over 0.6 s and rest
// 0.5 s. The "180RC" arm turns 180 degrees a second one way in the side view, the rotating hammer as fast
// the other way about the track's own axis; the spinning cannon's bar and barrel and the drum turn 90
// degrees a second. The bike arrives a quarter of a second after the moment: set down much further back,
// the held ride sometimes goes over its bars by itself before it gets there.
INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryArrivalTable,
    ::testing::Values(
        // The left slam hammer's head lies on the track 4.5 m behind its foot while it holds.
        ArrivalRow{"SlamHammerHolding", "Hammers/LeftTrigger", "Hammers/Left",
                   [](const ng::Transform& t) { return near(t, {0, 0, 88}, 0.01f); }, 895.5f, 0.3f, true},
        // Just back up, the head stands 4 m over the track, and the next slam is 0.5 s away.
        ArrivalRow{"SlamHammerResting", "Hammers/LeftTrigger", "Hammers/Left",
                   [held = false](const ng::Transform& t) mutable {
                     held = held || near(t, {0, 0, 88}, 0.01f);
                     return held && near(t, {0, 0, 0}, 0.01f);
                   },
                   895.5f, 0.05f, false},
        // Upright, the arm reaches down to 0.7 m over the track; lying flat it spans the air at 4.2 m.
        ArrivalRow{"ArmUpright", "Spinners/Trigger180RC", "Spinners/HammerCannons/Handle",
                   [](const ng::Transform& t) { return near(t, {0, 0, -45}, 1.5f) || near(t, {0, 0, 135}, 1.5f); },
                   1100, 0.25f, true},
        ArrivalRow{"ArmFlat", "Spinners/Trigger180RC", "Spinners/HammerCannons/Handle",
                   [](const ng::Transform& t) { return near(t, {0, 0, 45}, 1.5f) || near(t, {0, 0, -135}, 1.5f); },
                   1100, 0.25f, false},
        // Upright, the hammer's bar reaches down to 0.7 m on the track; across, only its middle crosses
        // the track, at 4.2 m.
        ArrivalRow{"RotatingHammerUpright", "", "Spinners/RotatingHammer/Handle",
                   [](const ng::Transform& t) { return near(t, {45, 0, 0}, 1.5f) || near(t, {-135, 0, 0}, 1.5f); },
                   1160, 0.25f, true},
        ArrivalRow{"RotatingHammerAcross", "", "Spinners/RotatingHammer/Handle",
                   [](const ng::Transform& t) { return near(t, {-45, 0, 0}, 1.5f) || near(t, {135, 0, 0}, 1.5f); },
                   1160, 0.25f, false},
        // The spinning cannon's barrel swings at 1.2 m from beside the track across it, while its bar
        // above hangs upright; half a turn on, the barrel points back along the track beside it and the bar
        // lies flat over it.
        ArrivalRow{"SpinningCannonAcross", "Cannons/RotatingCannonsTrigger", "Cannons/RotatingCannons/Turret",
                   [](const ng::Transform& t) { return near(t, {0, 67.5f, 0}, 1.0f); }, 1246, 0.25f, true},
        ArrivalRow{"SpinningCannonAlong", "Cannons/RotatingCannonsTrigger", "Cannons/RotatingCannons/Turret",
                   [](const ng::Transform& t) { return near(t, {0, 157.5f, 0}, 1.0f); }, 1246, 0.25f, false},
        // The timed cannon rests pointing along the track beside it and turns 90 degrees each way over
        // 0.8 s, back to rest after each: turned towards the track, its barrel reaches across it at 1.2 m;
        // turned the other way, it points out of the side view.
        ArrivalRow{"TimedCannonAcross", "Cannons/CoroutineTrigger", "Cannons/Coroutine",
                   [](const ng::Transform& t) { return near(t, {0, 90, 0}, 0.01f); }, 1320, 0.1f, true},
        ArrivalRow{"TimedCannonAway", "Cannons/CoroutineTrigger", "Cannons/Coroutine",
                   [](const ng::Transform& t) { return near(t, {0, -90, 0}, 0.01f); }, 1320, 0.1f, false},
        // The drum beside the track turns a 12 m bar at 1.4 m: flat, it lies across the track; upright, it
        // stands beside it.
        ArrivalRow{"DrumBarAcross", "", "Rollers/RollingGuage",
                   [](const ng::Transform& t) { return near(t, {-22.5f, 0, 0}, 1.0f) || near(t, {157.5f, 0, 0}, 1.0f); },
                   1640, 0.25f, true},
        ArrivalRow{"DrumBarUpright", "", "Rollers/RollingGuage",
                   [](const ng::Transform& t) { return near(t, {67.5f, 0, 0}, 1.0f) || near(t, {-112.5f, 0, 0}, 1.0f); },
                   1640, 0.25f, false}),
    [](const ::testing::TestParamInfo<ArrivalRow>& info) { return std::string(info.param.name); });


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
