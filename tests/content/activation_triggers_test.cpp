// Activation triggers with stand-in colliders walked into their volumes: what each entry wakes, drops,
// slides, swings, turns or scales, the locks between entries, and the castle jump against a bike of five
// loose bodies whose freezing and launch the test can read.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/CannonShoot.h"
#include "content/CannonTrigger.h"
#include "content/HammerEffect.h"
#include "content/MoveCubeTrigger.h"
#include "content/MoveCubeTriggerNew.h"
#include "content/MoveCubeTriggerOld.h"
#include "content/Movers.h"
#include "content/RotatingCannons.h"
#include "content/TriggerTweens.h"
#include "content_fixture.h"
#include "flow/GameManagerN.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "rider/BikeController.h"
#include "rider/CamController.h"
#include "rider/MovementController.h"

namespace {

class Triggers : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    player = standIn("Rider", "Player");
    opponent = standIn("Opponent", "opponent");
    debris = standIn("Debris", "Untagged");
  }
  // The default position gives every axis a different value, so an expected 10, 5 or 3 in a test
  // means that axis kept its start.
  ng::SceneObject* target(const char* name = "Target", ng::Vec3 p = {10, 5, 3}) {
    ng::SceneObject* o = engine().createObject(name);
    o->transform().setPosition(p);
    return o;
  }
  // Walks the stand-in through the volume at x: in, and out again.
  void pass(ng::SceneObject* who, float x) {
    // The exit handler runs as well as the entry handler. Tests that care about one of them, or
    // about what happens in between, call enter() and leave() themselves.
    enter(who, x);
    leave(who);
  }
  // Counts tweens of every kind on the object, so a tween left from an earlier entry reads the
  // same as a new one. Let it end or stop it before asking again.
  bool tweening(ng::SceneObject* o) { return ng::Tween::count(o) > 0; }

  ng::SceneObject* player = nullptr;
  ng::SceneObject* opponent = nullptr;
  ng::SceneObject* debris = nullptr;
};

// ---------------------------------------------------------------- MoveCubeTrigger

TEST_F(Triggers, HurdleEntriesAtZeroTwoAndFourSecondsDropAtZeroAndFour) {
  ng::SceneObject* cube = target();
  auto* m = volume("Trigger", "Hurdles", 0)->addComponent<MoveCubeTrigger>();
  m->droppingCube = &cube->transform();
  m->yRange = 2;
  m->fallingTime = 0.5f;
  startClock();
  std::vector<bool> dropped;
  for (double t : {0.0, 2.0, 4.0}) {
    stepTo(t);
    // Back to the start, so that each accepted drop has the same way to fall, from y 5 to y 2.
    cube->transform().setPosition({10, 5, 3});
    enter(player, 0);
    step();
    dropped.push_back(tweening(cube));
    leave(player);
    // Longer than the 0.5 s fall: the tween of one entry is over before the next entry is judged.
    // The entry at 2 s is refused and the one at 4 s accepted, which puts the end of the lock
    // between them.
    stepSeconds(0.7f);
  }
  EXPECT_EQ(dropped, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(m->didMoved);
}

TEST_F(Triggers, TheDropKeepsEveryAxisAuthoredAsMinus999) {
  // An expected axis is the range itself, or the start value where the range is -999. The row {4,
  // 1, -999} takes the target from (10, 5, 3) to (4, 1, 3), and three times -999 leaves it where
  // it was.
  struct Row {
    ng::Vec3 ranges, expected;
  };
  for (const Row& row : {Row{{-999, 2, -999}, {10, 2, 3}}, Row{{-999, -999, -999}, {10, 5, 3}}, Row{{4, 1, -999}, {4, 1, 3}}}) {
    ng::SceneObject* cube = target();
    auto* m = volume("Trigger", "Hurdles", 0)->addComponent<MoveCubeTrigger>();
    m->droppingCube = &cube->transform();
    m->xRange = row.ranges.x;
    m->yRange = row.ranges.y;
    m->zRange = row.ranges.z;
    step();
    pass(player, 0);
    stepSeconds(1.2f);
    const ng::Vec3 p = cube->transform().position();
    EXPECT_NEAR(p.x, row.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, row.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, row.expected.z, 1e-3f);
    ng::destroyImmediate(cube);
    ng::destroyImmediate(&m->object());
  }
}

TEST_F(Triggers, TheLocalDropGoesToYRangeAndCanPingPong) {
  // The parent stands at y 10, so local and world heights differ. A drop to -1 in world space
  // would read as -11 locally and fail the check on the lowest point.
  ng::SceneObject* parent = target("Parent", {0, 10, 0});
  ng::SceneObject* cube = target("Cube");
  cube->transform().setParent(&parent->transform(), false);
  cube->transform().setLocalPosition({1, 2, 3});
  auto* m = volume("Trigger", "Hurdles", 0)->addComponent<MoveCubeTrigger>();
  m->droppingCube = &cube->transform();
  m->newArrangement = true;
  m->usePingPong = true;
  m->yRange = -1;
  m->xRange = 50;
  step();
  pass(player, 0);
  float lowest = 10, highestAfter = -10;
  for (int i = 0; i < 150; ++i) {
    step();
    const float y = cube->transform().localPosition().y;
    lowest = std::min(lowest, y);
    // The cube starts at local y 2, the very height it must come back to. Only frames after the
    // 75th count, so the start cannot pass for the return.
    if (i > 75) highestAfter = std::max(highestAfter, y);
    EXPECT_NEAR(cube->transform().localPosition().x, 1.0f, 1e-3f) << "xRange plays no part here";
  }
  EXPECT_NEAR(lowest, -1.0f, 1e-3f);
  EXPECT_NEAR(highestAfter, 2.0f, 1e-3f) << "and back";
  // Both ends have been reached by now, so a tween that still runs is one that repeats.
  EXPECT_TRUE(tweening(cube));
}

TEST_F(Triggers, EachDispatchRowWakesItsComponentOnlyWithTheMatchingFlag) {
  struct Row {
    const char* tag;
    bool cannonMotion;
    bool wakes;
  };
  // The same flag value wakes one tag's component and not another's: "RotatingCannons" wants
  // cannonMotion false, "CustomizedRotatingCannons" wants it true. The last row has a tag that
  // matches no component.
  const Row rows[] = {{"RotatingCannons", false, true},       {"RotatingCannons", true, false},
                      {"CustomizedRotatingCannons", true, true}, {"CustomizedRotatingCannons", false, false},
                      {"180RC", false, true},                  {"HammerCannons", true, true},
                      {"SomethingElse", false, false}};
  for (const Row& row : rows) {
    ng::SceneObject* t = target();
    auto* rc = t->addComponent<RotatingCannons>();
    auto* rcc = t->addComponent<RotatingCannonsCoroutine>();
    auto* hc = t->addComponent<HammerCannons>();
    auto* he = t->addComponent<HammerEffect>();
    // All four start disabled, so an enabled one after the entry was woken by the trigger.
    for (ng::Component* c : std::vector<ng::Component*>{rc, rcc, hc, he}) c->setEnabled(false);
    auto* m = volume("Trigger", row.tag, 0)->addComponent<MoveCubeTrigger>();
    m->droppingCube = &t->transform();
    m->cannonMotion = row.cannonMotion;
    step();
    pass(opponent, 0);
    EXPECT_FALSE(rc->enabled() || rcc->enabled() || hc->enabled() || he->enabled()) << "only \"Player\" entries act";
    pass(player, 0);
    // Adds the four flags as 0 or 1. A waking row needs exactly one component awake, so a trigger
    // that woke two would fail.
    const int woken = rc->enabled() + rcc->enabled() + hc->enabled() + he->enabled();
    EXPECT_EQ(woken, row.wakes ? 1 : 0) << row.tag << " cannonMotion " << row.cannonMotion;
    ng::destroyImmediate(t);
    ng::destroyImmediate(&m->object());
  }
}

TEST_F(Triggers, TheCustomizedCannonTriggerWakesItsTargetOnceTheInstanceAsksForIt) {
  ng::SceneObject* mount = target("Mount");
  auto* rcc = mount->addComponent<RotatingCannonsCoroutine>();
  rcc->setEnabled(false);
  auto* m = volume("Trigger", "CustomizedRotatingCannons", 0)->addComponent<MoveCubeTrigger>();
  m->droppingCube = &mount->transform();
  // Several frames without a request come first, to show that the trigger does not wake its target
  // merely by running.
  step(3);
  EXPECT_FALSE(rcc->enabled());
  ASSERT_EQ(RotatingCannonsCoroutine::instance.get(), rcc);
  // The request is raised on the component itself, which is also the static instance checked
  // above. It can be raised while the component is disabled, and the trigger acts on it within one
  // frame.
  rcc->camTransitionTrigger = true;
  step();
  EXPECT_TRUE(rcc->enabled()) << "no entry needed, and cannonMotion false does not matter";
}

TEST_F(Triggers, TheSlideEndsExactlyOnItsXAfterCylinderEndTime) {
  for (const char* tag : {"MovingCylinders", "RollingGuage"}) {
    ng::SceneObject* cyl = target();
    auto* m = volume("Trigger", tag, 0)->addComponent<MoveCubeTrigger>();
    m->droppingCube = &cyl->transform();
    m->xRange = -20;
    startClock();
    enter(player, 0);
    // Each frame blends from where the last one left it, so it is more than halfway after a fifth of
    // the time, and it ends on xRange exactly.
    stepTo(0.15);
    // The slide runs from x 10 to x -20, so -5 is its midpoint.
    EXPECT_LT(cyl->transform().position().x, -5.0f) << tag;
    stepTo(0.6);
    // Compared exactly, not within a tolerance: blending towards the end only comes near it, so
    // the slide has to finish by setting xRange itself.
    EXPECT_EQ(cyl->transform().position().x, -20.0f) << tag;
    EXPECT_EQ(cyl->transform().position().y, 5.0f);
    leave(player);
    ng::destroyImmediate(cyl);
    ng::destroyImmediate(&m->object());
  }
}

TEST_F(Triggers, TheSwingSnapsToExactlyPlusAndMinus8Point5AndTwoEntriesLeaveOneSwing) {
  ng::SceneObject* cyl = target("Cylinder", {0, 1, 0});
  auto* m = volume("Trigger", "MovingCylinders", 30)->addComponent<MoveCubeTrigger>();
  m->droppingCube = &cyl->transform();
  m->cylinderMotion = true;
  startClock();
  enter(player, 30);
  stepTo(0.25);
  leave(player);
  // The second entry comes while the swing from the first is under way, which is the case where
  // two swings could fight over one cylinder.
  enter(player, 30);
  // Each leg ends by snapping onto its end, and the next leg's first step, in the same frame, closes
  // 2 x frame time of the 17 m to the other end: so every turn shows exactly 8.5 - 17 x 2 x dt. A second
  // swing would turn the cylinder anywhere.
  const float dt = ng::Time::deltaTime();
  // The part of the 17 m covered in one frame. With a motionSpeed of 2 and 60 frames a second it
  // is 17 x 2 / 60, about 0.57, so the turns would show at about 7.93 either side. The sum relies
  // on every frame having the same length.
  const float firstStep = 17.0f * m->motionSpeed * dt;
  std::vector<float> turns;
  float before = cyl->transform().position().x, last = before;
  while (now() < 3.0) {
    step();
    const float x = cyl->transform().position().x;
    // The last two moves have opposite signs when the cylinder has just turned, and the turning
    // point is the position between them. For 7.4, 7.9, 7.3 the product is -0.6 x 0.5, so 7.9 is
    // kept. A frame without movement gives 0 and is not a turn.
    if ((x - last) * (last - before) < 0) turns.push_back(last);
    before = last;
    last = x;
  }
  // Without this a cylinder that never turned would leave the list empty and the loop below would
  // check nothing.
  ASSERT_GE(turns.size(), 4u);
  for (float x : turns) EXPECT_NEAR(std::fabs(x), 8.5f - firstStep, 1e-4f) << x;
}

TEST_F(Triggers, AMissingTargetIsReportedOncePerField) {
  ng::LogCapture log;
  auto* m = volume("Hurdle", "Hurdles", 0)->addComponent<MoveCubeTrigger>();
  auto* r = volume("Roller", "RollingGuage", 20)->addComponent<MoveCubeTrigger>();
  step();
  for (int i = 0; i < 3; ++i) {
    pass(player, 0);
    pass(player, 20);
    // The rounds are spread out so that the later entries are not just repeats of one moment; the
    // message must still come once for each of the two triggers.
    stepSeconds(3.1f);
  }
  EXPECT_EQ(log.count("MoveCubeTrigger on 'Hurdle': 'droppingCube'"), 1);
  EXPECT_EQ(log.count("MoveCubeTrigger on 'Roller': 'droppingCube'"), 1);
  (void)m;
  (void)r;
}

// ---------------------------------------------------------------- Castle jump

// A race bike of five loose bodies (no joints, no gravity), so each body's share of the launch reads
// straight off its velocity.
class CastleJump : public Triggers {
 protected:
  void SetUp() override {
    Triggers::SetUp();
    gm = engine().createObject("GameManagerN")->addComponent<GameManagerN>();
    bike = engine().createObject("Bike")->addComponent<BikeController>();
    auto body = [&](const char* name, float x) {
      ng::SceneObject* o = engine().createObject(name);
      o->transform().setPosition({x, 100, 50});
      auto* rb = o->addComponent<ng::Rigidbody>();
      // With gravity on, one 0.02 s step would take about 0.2 m/s off each upward speed and the
      // launch could not be compared with round numbers.
      rb->setUseGravity(false);
      o->addComponent<ng::SphereCollider>();
      return o;
    };
    bike->body = body("Frame", 0)->getComponent<ng::Rigidbody>();
    bike->frontFork = body("FrontFork", 3);
    bike->frontWheel = body("FrontWheel", 6);
    bike->rearFork = body("RearFork", 9);
    bike->rearWheel = body("RearWheel", 12);
    castle = target("Castle");
    solid = castle->addComponent<ng::BoxCollider>();
    // The castle's collider starts as a disabled trigger, so a test can see the entry change both
    // settings.
    solid->setTrigger(true);
    solid->setEnabled(false);
    trigger = volume("Trigger", "LevelTrigger", 0)->addComponent<MoveCubeTriggerOld>();
    trigger->droppingCube = &castle->transform();
    trigger->newArrangement = true;
    trigger->isCastleJump = true;
    trigger->force = 100;
    // Longer than the half second for which the bike is frozen. A kinematic body does not respond
    // to forces, so the bike has to be loose again before the push.
    trigger->delayJump = 0.8f;
    trigger->yRange = 8;
    startClock();
    // The physics step of the game is not running: the bike's own rules are left out of these tests.
    GamePlayUIManager::isGameStart = false;
    // Starts every body from rest, so any speed read later comes from the launch.
    for (ng::Rigidbody* rb : bike->allBodies()) rb->setVelocity(ng::Vec3::zero());
  }
  // True only when every body is kinematic. One loose body is enough to make it false, so
  // EXPECT_FALSE(frozen()) does not say that all of them are free.
  bool frozen() const {
    for (ng::Rigidbody* rb : bike->allBodies())
      if (!rb->isKinematic()) return false;
    return true;
  }
  // The launch, read as the frame's velocity once it has had a physics step.
  ng::Vec3 frameVelocity() const { return bike->body->velocity(); }
  // The flag is static and outlives the test, which is why SetUp sets it back to false. Call this
  // before an entry that should count.
  void startRace() { GamePlayUIManager::isGameStart = true; }

  GameManagerN* gm = nullptr;
  BikeController* bike = nullptr;
  ng::SceneObject* castle = nullptr;
  ng::BoxCollider* solid = nullptr;
  MoveCubeTriggerOld* trigger = nullptr;
};

TEST_F(CastleJump, ThePlayersEntryFreezesTheBikeThenLaunchesItAfterDelayJumpAndLocksForTenSeconds) {
  ng::LogCapture log;
  startRace();
  enter(player, 0);
  EXPECT_TRUE(frozen());
  EXPECT_TRUE(gm->isCastleJumpFinished);
  EXPECT_EQ(trigger->tag(), "ignore");
  EXPECT_TRUE(solid->enabled() && !solid->isTrigger()) << "the castle becomes solid";
  EXPECT_TRUE(tweening(castle));
  const double entered = now();
  // The log line marks the moment of the launch. The 3 s bound ends the loop if the line never
  // comes, and the time check after it then fails.
  while (!log.contains("isCastleJump") && now() < 3) {
    step();
    // The extra 0.05 s leaves room for the frame in which the bodies are released.
    if (now() - entered > 0.55) {
      EXPECT_FALSE(frozen()) << "frozen for half a second";
    }
  }
  EXPECT_NEAR(now() - entered, 0.8, 0.05);
  // One physics step later: the frame along (1, -1.25, 0), the other four straight up, each by 100 over
  // the 0.02 s step (the bike's own velocity rule only acts at the step after).
  const uint64_t steps = engine().clock().physicsStepCount;
  while (engine().clock().physicsStepCount == steps) step();
  // A force of 100 over 0.02 s gives 2 m/s along a direction part of 1, and 2 x -1.25 = -2.5 m/s
  // for the downward part.
  EXPECT_NEAR(frameVelocity().x, 2.0f, 1e-3f);
  EXPECT_NEAR(frameVelocity().y, -2.5f, 1e-3f);
  EXPECT_NEAR(bike->rearWheel->getComponent<ng::Rigidbody>()->velocity().y, 2.0f, 1e-3f);
  EXPECT_NEAR(bike->frontFork->getComponent<ng::Rigidbody>()->velocity().x, 0.0f, 1e-3f);
  EXPECT_FALSE(gm->isCastleJumpFinished);

  // Within the 10 s lock neither entries nor exits act.
  leave(player);
  // The tween of the first entry is stopped, so that one found after the next entry would have to
  // be new.
  ng::Tween::stop(castle);
  stepSeconds(2.0f);
  enter(player, 0);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(tweening(castle));
  leave(player);
  // Counted from the first entry. The refused entry about 2.8 s in must not start the 10 s again,
  // or the trigger would stay locked until about 12.8 s.
  stepTo(entered + 10.1);
  enter(player, 0);
  EXPECT_TRUE(frozen()) << "the lock is over";
}

TEST_F(CastleJump, AnOpponentsEntryOnlyTweensAndThePlayersLaterEntryStillLaunches) {
  ng::LogCapture log;
  startRace();
  enter(opponent, 0);
  EXPECT_FALSE(frozen());
  EXPECT_TRUE(tweening(castle));
  leave(opponent);
  // Longer than delayJump, so a launch set off by the opponent would be in the log by now.
  stepSeconds(1.0f);
  EXPECT_FALSE(log.contains("isCastleJump"));
  // This comes about a second after the opponent's entry, well inside 10 s, so an opponent does
  // not take the lock that a player's entry takes.
  enter(player, 0);
  EXPECT_TRUE(frozen()) << "the retag to \"ignore\" stops nothing";
  stepSeconds(1.0f);
  EXPECT_EQ(log.count("isCastleJump"), 1);
}

TEST_F(CastleJump, AnEntryBeforeTheStartIsIgnoredWhileTheExitAfterItActs) {
  enter(player, 0);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(tweening(castle));
  EXPECT_EQ(trigger->tag(), "LevelTrigger");
  startRace();
  leave(player);
  EXPECT_TRUE(tweening(castle)) << "the exit's local tween";
  EXPECT_FALSE(frozen()) << "an exit never launches";
  stepSeconds(1.5f);
  EXPECT_NEAR(castle->transform().localPosition().y, 8.0f, 1e-3f);
}

TEST_F(CastleJump, AnExitModeTriggerRefusesEntriesAndTweensOnExit) {
  trigger->onTriggerExitOnly = true;
  startRace();
  enter(player, 0);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(tweening(castle));
  leave(player);
  EXPECT_TRUE(tweening(castle));
  EXPECT_FALSE(solid->enabled()) << "no collider change on exit";
}

TEST_F(CastleJump, ThePlainFormMovesToTheWorldTargetOnEntryAndTheLocalOneOnExit) {
  trigger->newArrangement = false;
  trigger->xRange = 20;
  trigger->fallingTime = 0.4f;
  startRace();
  enter(player, 0);
  EXPECT_FALSE(frozen());
  stepSeconds(0.6f);
  EXPECT_NEAR(castle->transform().position().x, 20.0f, 1e-3f);
  EXPECT_NEAR(castle->transform().position().y, 8.0f, 1e-3f);
  EXPECT_NEAR(castle->transform().position().z, 3.0f, 1e-3f);
  EXPECT_FALSE(tweening(castle));
  // A new height between entry and exit tells the two tweens apart: the entry ends at y 8, the
  // exit goes on to y 2 and leaves x at 20.
  trigger->yRange = 2;
  leave(player);
  stepSeconds(0.6f);
  EXPECT_NEAR(castle->transform().localPosition().y, 2.0f, 1e-3f) << "the exit's local tween";
  EXPECT_NEAR(castle->transform().position().x, 20.0f, 1e-3f);
}

TEST_F(CastleJump, RotateToTriggerThrowsTheBikeUpAndThenWaitsTwoSeconds) {
  ng::SceneObject* gate = target("Gate");
  // Placed at x 40, away from the castle's own trigger at x 0, so the two are not entered
  // together.
  auto* r = volume("GateTrigger", "LevelTrigger", 40)->addComponent<RotateToTrigger>();
  r->droppingCube = &gate->transform();
  r->isCastleJump = true;
  r->force = 100;
  r->zRange = 90;
  step();
  startRace();
  ng::LogCapture log;
  std::vector<bool> thrown;
  // The values are the rough times of the three entries. The body of the loop uses them only to
  // pick the wait: 1 s after the first entry, which lands the second inside the two seconds, then
  // 1.5 s, which takes the third past them.
  for (double t : {0.0, 1.0, 2.5}) {
    stepTo(now() + 0.01);
    (void)t;
    // Removes the speed left by the previous throw, which would otherwise count as a new one.
    for (ng::Rigidbody* rb : bike->allBodies()) rb->setVelocity(ng::Vec3::zero());
    enter(player, 40);
    thrown.push_back(bike->body->velocity().y > 1.0f);
    leave(player);
    stepSeconds(t == 0.0 ? 1.0f : 1.5f);
  }
  EXPECT_EQ(thrown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(log.count("RotateToTrigger OnTriggerEnter"), 2);
  EXPECT_LT(contenttest::offBy(gate->transform(), {0, 0, 90}), 0.1f);
}

// ---------------------------------------------------------------- ScaleToTrigger, MoveCubeTriggerNew, CannonTrigger

TEST_F(Triggers, ScaleToTriggerFiresForAnyColliderAndACrashPutsTheFirstScaleBack) {
  ng::SceneObject* wall = target("Wall");
  wall->transform().setLocalScale({1, 0.5f, 2});
  auto* s = volume("Trigger", "LevelTrigger", 0)->addComponent<ScaleToTrigger>();
  s->droppingCube = &wall->transform();
  s->yRange = 6;
  step();
  // The scale is changed after the first frame, so the 0.5 expected after the crash can only be
  // the scale stored at the start, not the 0.7 found at the entry.
  wall->transform().setLocalScale({1, 0.7f, 2});
  pass(debris, 0);
  EXPECT_TRUE(s->didMoved);
  stepSeconds(1.2f);
  // yRange is the final scale, not a factor: 0.7 x 6 would give 4.2.
  EXPECT_NEAR(wall->transform().localScale().y, 6.0f, 1e-3f);
  EXPECT_NEAR(wall->transform().localScale().z, 2.0f, 1e-3f);
  BikeController::crashed = true;
  step();
  EXPECT_EQ(wall->transform().localScale(), (ng::Vec3{1, 0.5f, 2})) << "the scale from before the first frame";
  EXPECT_FALSE(s->didMoved);
}

TEST_F(Triggers, MoveCubeTriggerNewActsOnceAndShakesOnlyAGroundedRider) {
  ng::SceneObject* rider = engine().createObject("Runner");
  auto* mc = rider->addComponent<MovementController>();
  ng::SceneObject* camHolder = engine().createObject("CamHolder");
  camHolder->addComponent<CamController>();
  struct Row {
    bool grounded;
    bool shakes;
  };
  for (const Row& row : {Row{true, true}, Row{false, false}}) {
    ng::SceneObject* cube = target();
    auto* m = volume("Trigger", "CameraShake", 0)->addComponent<MoveCubeTriggerNew>();
    m->droppingCube = &cube->transform();
    m->newArrangement = true;
    // Here the range is an offset: y goes from 5 to 5 - 2 = 3. If the second entry acted too, the
    // cube would end at 1, so the comparison further down catches it.
    m->yRange = -2;
    m->xRange = m->zRange = 0;
    step();
    mc->isGrounded = row.grounded;
    pass(player, 0);
    EXPECT_TRUE(tweening(cube));
    stepSeconds(1.2f);
    const ng::Vec3 after = cube->transform().position();
    EXPECT_NEAR(after.y, 3.0f, 1e-3f);
    pass(player, 0);
    stepSeconds(1.2f);
    EXPECT_EQ(cube->transform().position(), after) << "the tween runs once";
    // Holds only when no shake is running on the holder and shakeFlag is true, for the grounded
    // row and the other alike.
    EXPECT_EQ(ng::Tween::count(camHolder, ng::TweenKind::shakePosition) > 0 || m->shakeFlag != true, false)
        << "the shake is scheduled once";
    ng::Tween::stop(camHolder);
    ng::destroyImmediate(cube);
    ng::destroyImmediate(&m->object());
  }
  // The shake itself: 0.8 s after the entry, only when the rider is on the ground at that moment.
  for (const Row& row : {Row{true, true}, Row{false, false}}) {
    // No target is given this time, since only the shake is looked at.
    auto* m = volume("Trigger", "CameraShake", 0)->addComponent<MoveCubeTriggerNew>();
    step();
    mc->isGrounded = row.grounded;
    enter(player, 0);
    // The two reads fall on either side of the 0.8 s delay, at about 0.7 s and 0.85 s after the
    // entry.
    stepSeconds(0.7f);
    EXPECT_EQ(ng::Tween::count(camHolder, ng::TweenKind::shakePosition), 0);
    stepSeconds(0.15f);
    EXPECT_EQ(ng::Tween::count(camHolder, ng::TweenKind::shakePosition) > 0, row.shakes) << "grounded " << row.grounded;
    leave(player);
    ng::Tween::stop(camHolder);
    ng::destroyImmediate(&m->object());
  }
}

TEST_F(Triggers, TheCannonTriggerFiresItsBallOnce) {
  ng::SceneObject* ball = target("Ball");
  auto* rb = ball->addComponent<ng::Rigidbody>();
  rb->setUseGravity(false);
  ball->addComponent<ng::SphereCollider>();
  auto* shoot = ball->addComponent<CannonShoot>();
  // Gives the shot its negative x direction.
  shoot->left = true;
  auto* c = volume("Trigger", "LevelTrigger", 0)->addComponent<CannonTrigger>();
  c->cannonObj = &ball->transform();
  step();
  pass(opponent, 0);
  EXPECT_FALSE(shoot->enabled());
  pass(player, 0);
  EXPECT_TRUE(c->moveFlag);
  EXPECT_TRUE(shoot->enabled());
  // Several physics steps pass before the speed is read. A push repeated in each 0.02 s step would
  // add 4 m/s every time, so a speed still at 4 shows a single shot.
  stepSeconds(0.1f);
  EXPECT_NEAR(rb->velocity().x, -4.0f, 1e-3f) << "200 over one 0.02 s step on 1 kg";
}

}  // namespace
