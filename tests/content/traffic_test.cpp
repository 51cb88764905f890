// Traffic and waypoint travellers with stand-in colliders walked into their markers: the scripted car's
// start and stop, the scooters' markers and the flash point, the reverse car's ring of legs, and the four
// path travellers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Scenery.h"
#include "content/Traffic.h"
#include "content_fixture.h"
#include "flow/SceneViewManager.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "rider/MovementController.h"

namespace {

using contenttest::offBy;

class Traffic : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    SceneViewManager::isplayerReachedFlashPoint = false;
    player = standIn("Rider", "Player");
  }
  void TearDown() override {
    SceneViewManager::isplayerReachedFlashPoint = false;
    ContentTest::TearDown();
  }
  // With a parent given, p is local to that parent: the parent is set first and the position
  // afterwards. Such an object has no collider of its own, so a test that walks something into a
  // marker uses standIn instead.
  ng::SceneObject* at(const char* name, ng::Vec3 p, ng::SceneObject* parent = nullptr) {
    ng::SceneObject* o = engine().createObject(name);
    if (parent) o->transform().setParent(&parent->transform(), false);
    o->transform().setLocalPosition(p);
    return o;
  }
  // A runner rider that is only there to be alive or dead.
  MovementController* runnerRider(bool dead) {
    // The component is disabled and published through the static instance by hand, so CarMove can
    // read isDead while the rider's own frame code stays out of the test.
    auto* m = engine().createObject("RunnerRider")->addComponent<MovementController>();
    m->setEnabled(false);
    MovementController::instance = m;
    m->isDead = dead;
    return m;
  }
  ng::SceneObject* player = nullptr;
};

// ---------------------------------------------------------------- CarMove and its triggers

TEST_F(Traffic, TheCarDrivesFromItsFirstFrameAtItsSpeed) {
  // Speed 0 is a real case here, because the car adds 0.1 to its speed before scaling. Over 60
  // frames, one second, speed 0 gives 0.1 * 100 / 1.66 = 6.02 and speed 1 gives 1.1 * 100 / 1.66 =
  // 66.27.
  for (float speed : {0.0f, 1.0f}) {
    SCOPED_TRACE(speed);
    ng::SceneObject* car = at("Car", {0, 0, 0});
    auto* m = car->addComponent<CarMove>();
    m->speed = speed;
    startClock();
    EXPECT_TRUE(m->triggercheck);
    // The start is read after startClock, since the car may already have moved in the frames that
    // call runs.
    const float z = car->transform().position().z;
    step(60);
    EXPECT_NEAR(car->transform().position().z - z, (speed + 0.1f) * 100 / 1.66f, 1e-2f)
        << "no runner rider in the scene is no dead rider";
    ng::destroyImmediate(car);
  }
}

TEST_F(Traffic, TheCarStopsAtTheFirstStopOnlyAndRestartsOnThePlayer) {
  ng::SceneObject* car = standIn("Car", "Untagged");
  auto* m = car->addComponent<CarMove>();
  // The body is a child of the car, so the turn marker's effect is read on the vehicle transform
  // rather than on the car's own heading.
  ng::SceneObject* body = at("Body", {}, car);
  m->vehicle = &body->transform();
  m->leftTurn = true;
  // The volumes stand at x = 20, 30, 40 and 60, far enough apart for a visit to touch one of them
  // at a time.
  volume("TurnMarker", "R_one", 20);
  volume("StopMarker", "Stop", 30);
  auto* start = volume("Start", "Untagged", 40)->addComponent<TriggerChecker1>();
  start->car = car;
  auto* halt = volume("Halt", "Untagged", 60)->addComponent<StopTriggerChecker>();
  halt->car = car;
  ng::SceneObject* wreck = standIn("Wreck", "dead");
  startClock();
  // The car is walked onto each marker and away again.
  const float turn = 20, stop = 30;
  // Leaving after each visit matters: the next call must count as a fresh entry, or the second
  // visit to the Stop marker would prove nothing.
  auto meet = [&](float x) {
    enter(car, x);
    leave(car);
  };
  meet(turn);
  EXPECT_LT(offBy(body->transform(), {1, 0, 0}), 0.01f);
  meet(stop);
  EXPECT_FALSE(m->triggercheck);
  EXPECT_TRUE(m->only_Once);
  // Exact equality is right below, because a stopped car adds nothing to its position, not even
  // the 0.1 that a car at speed 0 still gets.
  const float z = car->transform().position().z;
  step(10);
  EXPECT_EQ(car->transform().position().z, z) << "stopped";
  // A stop trigger ignores the rider; the start trigger starts the car again, once.
  enter(player, 60);
  leave(player);
  EXPECT_FALSE(halt->onlyOnceTime);
  enter(player, 40);
  leave(player);
  EXPECT_TRUE(start->onlyOnceTime);
  EXPECT_TRUE(m->triggercheck);
  // only_Once was set by the first visit and is not cleared by the restart, so this Stop marker
  // leaves triggercheck on.
  meet(stop);
  EXPECT_TRUE(m->triggercheck) << "a second Stop marker changes nothing";
  // The wreck is tagged "dead", which is what the stop trigger reacts to. The rider's earlier
  // visit left onlyOnceTime unset, so the trigger was still unspent for this one.
  enter(wreck, 60);
  leave(wreck);
  EXPECT_TRUE(halt->onlyOnceTime);
  EXPECT_FALSE(m->triggercheck) << "a dead one stops it";
  // The flag is switched back on by hand, so that a second reaction of the spent trigger would
  // show as false.
  m->triggercheck = true;
  enter(wreck, 60);
  EXPECT_TRUE(m->triggercheck) << "the stop trigger acts once";
}

TEST_F(Traffic, TheCarStandsWhileTheRunnerRiderIsDead) {
  // The rider is dead before the first frame, so the car must still be at exactly 0 after 30
  // frames. The halt is a separate condition from triggercheck, which is why reviving the rider is
  // enough to get the car moving.
  MovementController* rider = runnerRider(true);
  ng::SceneObject* car = at("Car", {0, 0, 0});
  auto* m = car->addComponent<CarMove>();
  startClock();
  step(30);
  EXPECT_EQ(car->transform().position().z, 0.0f);
  EXPECT_TRUE(m->triggercheck) << "death halts it without switching it off";
  rider->isDead = false;
  step(30);
  EXPECT_GT(car->transform().position().z, 0.0f);
}

TEST_F(Traffic, ATriggerWithoutACarSaysSo) {
  ng::LogCapture log;
  auto* start = volume("Start", "Untagged", 0)->addComponent<TriggerChecker1>();
  // The trigger has a target object, but one without the CarMove it needs. Entering has to end in
  // a log line that names both the trigger type and its object.
  start->car = at("NotACar", {});
  startClock();
  enter(player, 0);
  EXPECT_TRUE(log.contains("TriggerChecker1 on 'Start': 'car' has no CarMove, nothing to start"));
}

// ---------------------------------------------------------------- Scootermove

TEST_F(Traffic, ScooterMarkersSetTheModeAndTheHeading) {
  struct Row {
    const char* tag;
    bool left, right, forward, backward;
    float yaw;  // after the marker
  };
  // A right marker does not select the right mode: it turns the scooter to 90 and puts it in
  // forward mode, which keeps that heading. A left marker does select the left mode. Stop clears
  // all four modes, so its 90 is left over from the first mode, which ran before the marker was
  // met.
  const std::vector<Row> rows = {
      {"RightTrigger", false, false, true, false, 90},  {"LeftTrigger", true, false, false, false, -90},
      {"ForwardTrigger", false, false, true, false, 0}, {"BackwardTrigger", false, false, false, true, 180},
      {"Stop", false, false, false, false, 90},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    ng::SceneObject* scooter = standIn("Scooter", "Untagged");
    // No marker and no mode sets 33, so a scooter that was never turned fails every row.
    scooter->transform().setEulerAngles({0, 33, 0});
    auto* s = scooter->addComponent<Scootermove>();
    s->vehicle = &scooter->transform();
    s->rightTurn = true;
    // On level selection the markers work without the flash point, which stays unreached in this
    // test.
    s->onLevelSelection = true;
    ng::SceneObject* marker = volume("Marker", r.tag, 0);
    // At speed 0 it stands on the marker; its first mode still turns it to 90 every frame.
    startClock();
    EXPECT_TRUE(s->take_Right);
    EXPECT_TRUE(s->rightStatus);
    enter(scooter, 0);
    EXPECT_EQ(s->take_Left, r.left);
    EXPECT_EQ(s->take_Right, r.right);
    EXPECT_EQ(s->take_Forward, r.forward);
    EXPECT_EQ(s->take_Backward, r.backward);
    // Two more frames show that the new mode keeps the marker's heading. If the right mode were
    // still on, it would turn the scooter back to 90.
    step(2);
    EXPECT_LT(offBy(scooter->transform(), {0, r.yaw, 0}), 0.01f);
    // Marker and scooter both stand at 0, so leftovers would meet the next row's pair.
    ng::destroyImmediate(marker);
    ng::destroyImmediate(scooter);
  }
}

TEST_F(Traffic, ScootersWaitForTheFlashPointUnlessOnLevelSelection) {
  struct Row {
    bool flash, levelSelection;
    bool twoFlags;
    float distance;  // after one second at speed 6
  };
  // The flash point and level selection each move the scooter on their own, so with both true it
  // moves twice a frame: 6 + 6 = 12 in a second. With two turn flags set it makes no way along z,
  // even though both conditions hold.
  const std::vector<Row> rows = {
      {false, false, false, 0}, {true, false, false, 6}, {false, true, false, 6}, {true, true, false, 12},
      {true, true, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "flash " << r.flash << " selection " << r.levelSelection << " two " << r.twoFlags);
    SceneViewManager::isplayerReachedFlashPoint = r.flash;
    ng::SceneObject* scooter = at("Scooter", {0, 0, 0});
    auto* s = scooter->addComponent<Scootermove>();
    s->vehicle = &scooter->transform();
    s->speed = 6;
    s->forwardTurn = true;
    s->leftTurn = r.twoFlags;
    s->onLevelSelection = r.levelSelection;
    // One frame runs before the start is read, so the component's first-frame setup is not part of
    // the measured second.
    step();
    const float z = scooter->transform().position().z;
    step(60);
    EXPECT_NEAR(scooter->transform().position().z - z, r.distance, 1e-3f);
    ng::destroyImmediate(scooter);
  }
}

TEST_F(Traffic, AScooterIgnoresMarkersBeforeTheFlashPoint) {
  ng::SceneObject* scooter = standIn("Scooter", "Untagged");
  auto* s = scooter->addComponent<Scootermove>();
  s->vehicle = &scooter->transform();
  // The start mode comes from forwardTurn. With the flash point unreached and onLevelSelection not
  // set here, the left marker must leave that mode as it was.
  s->forwardTurn = true;
  volume("Marker", "LeftTrigger", 0);
  startClock();
  enter(scooter, 0);
  EXPECT_TRUE(s->take_Forward);
  EXPECT_FALSE(s->take_Left);
}

// ---------------------------------------------------------------- ReverseCar

TEST_F(Traffic, TheReverseCarGoesRoundItsRingOfLegs) {
  ng::SceneObject* car = standIn("Car", "Untagged");
  auto* rc = car->addComponent<ReverseCar>();
  rc->car = &car->transform();
  rc->speed = 0;  // stays on the markers
  // The three angles differ from each other, so the pitch after a marker tells which field was
  // used. The fourth marker uses none of them and turns the car to a fixed yaw of 90.
  rc->firstAngel = -10;
  rc->SecondAngel = 5;
  rc->thirdAngel = 12;
  struct Row {
    const char* tag;
    ng::Vec3 euler;
    bool legs[4];
  };
  // The legs are listed as carCantrollerFlag, one, two, three. Each marker switches its own leg
  // off and the next one on; "Rfour" closes the ring by going back to carCantrollerFlag.
  const std::vector<Row> rows = {
      {"Rone", {-10, 0, 0}, {false, true, false, false}},
      {"Rtwo", {5, 0, 0}, {false, false, true, false}},
      {"Rthree", {12, 0, 0}, {false, false, false, true}},
      {"Rfour", {0, 90, 0}, {true, false, false, false}},
  };
  startClock();
  EXPECT_TRUE(rc->carCantrollerFlag);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    ng::SceneObject* marker = volume(r.tag, r.tag, 0);
    enter(car, 0);
    leave(car);
    EXPECT_LT(offBy(car->transform(), r.euler), 0.01f);
    EXPECT_EQ((std::vector<bool>{rc->carCantrollerFlag, rc->one, rc->two, rc->three}),
              (std::vector<bool>(r.legs, r.legs + 4)));
    ng::destroyImmediate(marker);
  }
  EXPECT_EQ(rc->speed, 20.0f) << "the last marker puts the speed back to 20";
  // A marker out of order leaves two legs on: twice as far a frame.
  rc->speed = 6;
  car->transform().setPosition({0, 0, 0});
  car->transform().setEulerAngles({0, 0, 0});
  step();
  const float single = car->transform().position().z;
  rc->two = true;
  step();
  EXPECT_NEAR(car->transform().position().z - single, 2 * single, 1e-4f);
}

// ---------------------------------------------------------------- waypoint travellers

enum class Kind { vehicles, global, atParent, trigger };

TEST_F(Traffic, WaypointTravellersFollowTheirPathsAsTheirKindSays) {
  struct Row {
    const char* name;
    Kind kind;
    bool localPoints, startsOnFirst, faces;
  };
  // LoopVehiclesWayPoint is the odd one out: it reads the points in the path's local space and
  // puts the traveller on the first one at once. The other three use world points, so with the
  // path at x = 10 the last point is {40, 0, 60} instead of {30, 0, 60}.
  const std::vector<Row> rows = {
      {"LoopVehiclesWayPoint", Kind::vehicles, true, true, false},
      {"LoopWaypointGlobal", Kind::global, false, false, true},
      {"DolphinWaypointAtParent", Kind::atParent, false, false, false},
      {"LoopWaypointTrigger", Kind::trigger, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A tween left from the row before must not run on into this one.
    ng::Tween::stopAll();
    // The traveller sits under a lane 100 m off, the path 10 m off: local and world points differ.
    ng::SceneObject* lane = at("Lane", {0, 0, 100});
    ng::SceneObject* traveller = at("Traveller", {0, 0, -20}, lane);
    ng::SceneObject* path = at("Path", {10, 0, 0});
    for (ng::Vec3 p : {ng::Vec3{0, 0, 0}, ng::Vec3{0, 0, 30}, ng::Vec3{0, 0, 60}, ng::Vec3{30, 0, 60}})
      at("Point", p, path);
    // Child order, not name order, makes the path.
    path->transform().child(3)->object().setName("A");
    // The trigger kind needs a collider volume for the rider to enter; the others start by
    // themselves, so a bare object will do.
    ng::SceneObject* host = r.kind == Kind::trigger ? volume("Trigger", "Untagged", 0) : at("Host", {});
    WaypointPath* w = nullptr;
    switch (r.kind) {
      case Kind::vehicles: w = host->addComponent<LoopVehiclesWayPoint>(); break;
      case Kind::global: w = host->addComponent<LoopWaypointGlobal>(); break;
      case Kind::atParent: w = host->addComponent<DolphinWaypointAtParent>(); break;
      case Kind::trigger: w = host->addComponent<LoopWaypointTrigger>(); break;
    }
    w->targetObject = traveller;
    w->parentPath = path;
    w->delay = 0;
    w->speed = 10;
    // One linear run keeps the checks simple: no loop restarts the path and no easing changes the
    // pace.
    w->loopType = ng::LoopType::none;
    w->EaseType = ng::EaseType::linear;
    startClock();
    // The array is filled when the component starts, so the fields have to be set before
    // startClock. This is an ASSERT because the next lines index up to 3.
    ASSERT_EQ(w->parentPathArray.size(), 4u);
    EXPECT_EQ(w->parentPathArray[0], (r.localPoints ? ng::Vec3{0, 0, 0} : ng::Vec3{10, 0, 0}));
    EXPECT_EQ(w->parentPathArray[3], (r.localPoints ? ng::Vec3{30, 0, 60} : ng::Vec3{40, 0, 60}));
    if (r.kind == Kind::trigger) {
      stepSeconds(0.5f);
      EXPECT_EQ(traveller->transform().localPosition(), (ng::Vec3{0, 0, -20})) << "waits for the rider";
      enter(player, 0);
    }
    step(3);
    const ng::Vec3 first = r.localPoints ? ng::Vec3{0, 0, 0} : ng::Vec3{10, 0, 0};
    // The traveller is measured in the same space as its points. Unmoved, it would be 20 from the
    // first point locally and about 81 from it in the world ({0, 0, 80} to {10, 0, 0}), so the two
    // bounds tell a jump to the start from a journey there.
    const ng::Vec3 now = r.localPoints ? traveller->transform().localPosition() : traveller->transform().position();
    if (r.startsOnFirst) {
      EXPECT_LT(ng::distance(now, first), 1.0f);
    } else {
      EXPECT_GT(ng::distance(now, first), 20.0f) << "travels to the first point first";
    }
    stepSeconds(4.0f);
    // A traveller that does not face its path keeps the identity rotation it was created with; 5
    // degrees leaves room for rounding.
    const bool turned = offBy(traveller->transform(), {0, 0, 0}) > 5.0f;
    EXPECT_EQ(turned, r.faces);
    ng::destroyImmediate(host);
    ng::destroyImmediate(lane);
    ng::destroyImmediate(path);
  }
}

TEST_F(Traffic, ADolphinTriggerFiresOnceAndTurnsTheDolphinOn) {
  struct Row {
    bool withJump;
    bool faces;
  };
  // With a jump component the dolphin turns by its own motion; without one the trigger makes it
  // face along the path and logs the missing script.
  for (const Row& r : {Row{true, false}, Row{false, true}}) {
    SCOPED_TRACE(r.withJump);
    ng::LogCapture log;
    ng::SceneObject* pod = at("Pod", {0, 0, -10});
    ng::SceneObject* body = at("Body", {}, pod);
    DolphinRotationJump* jump = nullptr;
    if (r.withJump) {
      jump = body->addComponent<DolphinRotationJump>();
      // The jump starts disabled, so finding it enabled later proves that the trigger switched it
      // on. It sits on the pod's first child, the place the log message names.
      jump->setEnabled(false);
      jump->target = body;
      jump->parentTarget = pod;
    }
    ng::SceneObject* path = at("Path", {20, 0, -10});
    at("P0", {}, path);
    at("P1", {0, 0, -30}, path);
    ng::SceneObject* v = volume("DolphinTrigger", "Untagged", 0);
    auto* t = v->addComponent<LoopWaypointTrigger>();
    t->targetObject = pod;
    t->parentPath = path;
    t->isDolphin = true;
    t->delay = 0;
    t->speed = 10;
    startClock();
    // The second row builds a new trigger after the first was destroyed, so the static instance
    // has to follow the latest one.
    EXPECT_EQ(LoopWaypointTrigger::instance.get(), t);
    EXPECT_EQ(t->loopType, ng::LoopType::none);
    ng::SceneObject* stranger = standIn("Stranger", "Untagged");
    enter(stranger, 0);
    EXPECT_FALSE(t->moveFlag) << "only the rider sends it";
    enter(player, 0);
    EXPECT_TRUE(t->moveFlag);
    if (jump) {
      EXPECT_TRUE(jump->enabled());
    }
    EXPECT_EQ(log.contains("Add 'DolphinRotationJump' script on its first child"), !r.withJump);
    // Leaving and entering again gives the trigger a second chance to fire. Counting the lines
    // equal to its object name then shows that it did not.
    leave(player);
    enter(player, 0);
    int fired = 0;
    for (const std::string& l : log.lines()) fired += l == "DolphinTrigger";
    EXPECT_EQ(fired, 1) << "logs its name once, when it fires";
    stepSeconds(3.0f);
    EXPECT_EQ(offBy(pod->transform(), {0, 0, 0}) > 5.0f, r.faces || r.withJump)
        << "the dolphin's own turn replaces facing along the path";
    if (r.withJump) {
      // The half turn of the body, then the quarter turn back of the pod.
      EXPECT_LT(ng::angle(body->transform().localRotation(), ng::Quat::euler({0, 0, 180})), 1.0f);
      EXPECT_LT(ng::angle(pod->transform().rotation(), ng::Quat::euler({0, 0, -90})), 1.0f);
    }
    leave(player);
    ng::destroyImmediate(v);
    ng::destroyImmediate(pod);
    ng::destroyImmediate(path);
    ng::destroyImmediate(stranger);
  }
}

TEST_F(Traffic, AnEmptyPathStartsNoTween) {
  ng::LogCapture log;
  ng::SceneObject* traveller = at("Traveller", {});
  auto* w = at("Host", {})->addComponent<LoopWaypointGlobal>();
  // The path object exists but has no children. The component must notice that before it starts a
  // tween, and name itself and its host in the log.
  w->targetObject = traveller;
  w->parentPath = at("EmptyPath", {});
  step(2);
  EXPECT_EQ(ng::Tween::count(traveller), 0);
  EXPECT_TRUE(log.contains("LoopWaypointGlobal on 'Host': the path has no points, nothing travels"));
}

}  // namespace
