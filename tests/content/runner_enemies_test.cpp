// Runner-mode enemies: the run, the road's width, the gravity they write, their start trigger, the zones,
// the knock-off and the slow-motion hint.
#include <gtest/gtest.h>

#include "content/RollOn.h"
#include "content/RunnerEnemies.h"
#include "content_fixture.h"
#include "flow/GlobalValues.h"
#include "flow/LevelManager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "rider/MovementController.h"

namespace {

// Drives runner enemies, triggers, zones, the knock-off and the hint in small scenes built by
// hand, stepping the engine and reading the results back from components, physics and the log.
// Simple cases use bare objects from the helpers, while those that need references or children
// build a scene from JSON. The parts meet in statics: a knock-off raises RollOn::oppRollOnFlag,
// which releases the hint, and boomParticleLaunchedFlag holds back a second boom. These statics
// outlive the engine, so they are reset on both sides of each test.
class RunnerEnemiesTest : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    resetStatics();
  }
  void TearDown() override {
    ContentTest::TearDown();
    resetStatics();
  }
  // The hint test also calls this for each of its cases: an oppRollOnFlag left raised by one case
  // would release the next case's slow motion at once.
  static void resetStatics() {
    GlobalValues::currentLevelNumber = 1;
    GlobalValues::gameStarted = false;
    GlobalValues::isPaused = false;
    LevelManager::isLevelComplete = false;
    RollOn::oppRollOnFlag = false;
    RollOn::boomParticleLaunchedFlag = false;
  }

  // An enemy with no body, so nothing but its own code moves it.
  OpponentMovement* enemy(ng::Vec3 at, float multiplier = 0.5f) {
    ng::SceneObject* o = engine().createObject("Enemy");
    // Placed before the component is added, so the movement starts from its final position.
    o->transform().setPosition(at);
    auto* m = o->addComponent<OpponentMovement>();
    m->speedMultiplier = multiplier;
    return m;
  }

  // A rider stand-in the hint reads: its own frame never runs.
  MovementController* riderStandIn(bool grounded) {
    ng::SceneObject* o = engine().createObject("RiderStandIn");
    auto* m = o->addComponent<MovementController>();
    // Disabled before the first step, so the component's own update can't overwrite the isGrounded
    // value set here.
    m->setEnabled(false);
    m->isGrounded = grounded;
    return m;
  }
};

TEST_F(RunnerEnemiesTest, TheRoadsWidthHoldsWaitingAndRunning) {
  struct Case {
    float x, expected;
  };
  // The road reaches 13 units to either side: 13.5 comes back to 13, -14 to -13, while 13 on the
  // edge and 5 inside stay. The same results are expected before and after the start.
  for (bool running : {false, true})
    for (Case c : {Case{13.5f, 13.0f}, Case{13.0f, 13.0f}, Case{-14.0f, -13.0f}, Case{5.0f, 5.0f}}) {
      SCOPED_TRACE(testing::Message() << "x " << c.x << (running ? " running" : " waiting"));
      OpponentMovement* m = enemy({c.x, 0, 0});
      // Lets the component start while it still waits; the second step then applies the state
      // under test.
      step();
      m->isStartMovement = running;
      step();
      EXPECT_FLOAT_EQ(m->transform().position().x, c.expected);
      ng::destroyImmediate(&m->object());
    }
}

TEST_F(RunnerEnemiesTest, AnEnemyAboveTheRoadWritesTheGravityUntilItsSceneEnds) {
  struct Case {
    float y, gravity;
  };
  // Both cases fit -9.8 - 0.65 * y: a height of 2 gives -9.8 - 1.3 = -11.1, and 10 gives -9.8 -
  // 6.5 = -16.3.
  for (Case c : {Case{2, -11.1f}, Case{10, -16.3f}}) {
    OpponentMovement* m = enemy({0, c.y, 0});
    // Counts physics steps, not frames, because a frame need not contain a physics step.
    const uint64_t s = engine().clock().physicsStepCount;
    while (engine().clock().physicsStepCount < s + 2) step();
    EXPECT_NEAR(ng::Physics::gravity().y, c.gravity, 1e-4) << "at y " << c.y;
    // Removed before the next case, so two enemies at different heights don't both write the
    // gravity.
    ng::destroyImmediate(&m->object());
  }
  // At or below the road the gravity is left as it is.
  ng::Physics::setGravity({0, -20, 0});
  // Height 0 is the edge case: it counts as on the road, so the -20 set above must survive.
  enemy({0, 0, 0});
  enemy({0, -3, 0});
  step(5);
  EXPECT_FLOAT_EQ(ng::Physics::gravity().y, -20.0f);
  // One raised enemy is enough to overwrite the -20, even with two others at or below the road. It
  // also gives the scene change below a value to undo.
  enemy({0, 2, 0});
  step(5);
  ASSERT_NEAR(ng::Physics::gravity().y, -11.1f, 1e-4);
  // The next scene starts with the world's own gravity.
  ASSERT_TRUE(engine().loadSceneNow("Main"));
  step(3);
  // The tolerance is fine enough to tell the world's -9.81 from the -9.8 that the height rule
  // starts from.
  EXPECT_NEAR(ng::Physics::gravity().y, -9.81f, 1e-4);
}

TEST_F(RunnerEnemiesTest, ARunningEnemyAdvancesAtItsSpeedAndStopsAtGameOver) {
  struct Case {
    float multiplier, perSecond;
  };
  // The speed is (0.1 + multiplier * 0.5625) * 100 / 1.66 units a second. A multiplier of 0 gives
  // 10 / 1.66, about 6.02, and 0.5 gives 38.125 / 1.66, about 22.97.
  for (Case c : {Case{0, 0.1f * 100 / 1.66f}, Case{0.5f, (0.1f + 0.5f * 0.5625f) * 100 / 1.66f}}) {
    SCOPED_TRACE(c.multiplier);
    OpponentMovement* m = enemy({0, 0, 0}, c.multiplier);
    step();
    m->isStartMovement = true;
    const float z0 = m->transform().position().z;
    stepSeconds(1.0f);
    // The measured distance may differ by 5 percent, as the run is made of whole frames; the
    // formula itself is held to 1e-4 on the next line.
    EXPECT_NEAR(m->transform().position().z - z0, c.perSecond, 0.05f * c.perSecond);
    EXPECT_NEAR(OpponentMovement::runStep(c.multiplier, 1.0f), c.perSecond, 1e-4);
    ng::destroyImmediate(&m->object());
  }
  EXPECT_NEAR(OpponentMovement::runStep(0, 1), 6.02f, 0.01f);
}

TEST_F(RunnerEnemiesTest, TheStartTriggerRunsTheEnemyOnceForItsTime) {
  OpponentMovement* m = enemy({0, 0, 50});
  // The last argument is the volume's place, and enter() takes the same number to send the rider
  // there.
  ng::SceneObject* trig = volume("Start", "StartMovement", 0);
  auto* t = trig->addComponent<MovementIfTriggered>();
  t->oppMovScript = m;
  t->offTime = 1.0f;
  ng::SceneObject* rider = standIn("Rider", "Player");
  startClock();
  // Nothing here sets this name; it matches the object that carries the referenced
  // OpponentMovement.
  EXPECT_EQ(t->myVehicleName, "Enemy");
  // The rotation speed is checked as a range, since no single value is promised.
  EXPECT_GE(t->oppRotSpeed, 15.0f);
  EXPECT_LE(t->oppRotSpeed, 35.0f);
  enter(rider, 0);
  EXPECT_TRUE(m->isStartMovement);
  EXPECT_FALSE(trig->getComponent<ng::BoxCollider>()->enabled()) << "the trigger switched itself off";
  const double started = now();
  while (m->isStartMovement && now() < started + 3) step();
  EXPECT_NEAR(now() - started, 1.0, 0.05) << "runs for offTime";
  // Kept to show that the second entry doesn't move the enemy at all, not merely that the flag
  // stays down.
  const float stoppedAt = m->transform().position().z;
  leave(rider);
  enter(rider, 0);
  stepSeconds(0.5f);
  EXPECT_FALSE(m->isStartMovement) << "a second entry starts nothing";
  EXPECT_FLOAT_EQ(m->transform().position().z, stoppedAt);
  // The level's end hides the enemy above the trigger.
  trig->transform().setParent(&m->transform());
  // Shipped enemies carry their trigger as a child, so the test gives it that same parent before
  // the level ends.
  LevelManager::isLevelComplete = true;
  step();
  EXPECT_FALSE(m->object().activeSelf());
}

TEST_F(RunnerEnemiesTest, StartTriggersNeedTheirTagAndTheirEnemy) {
  OpponentMovement* m = enemy({0, 0, 50});
  // This trigger has its enemy but the wrong tag; the other has the right tag but no enemy. Each
  // must fail for its own reason alone.
  ng::SceneObject* wrongTag = volume("Start", "Untagged", 0);
  wrongTag->addComponent<MovementIfTriggered>()->oppMovScript = m;
  ng::SceneObject* noEnemy = volume("Lonely", "StartMovement", 10);
  noEnemy->addComponent<MovementIfTriggered>();
  ng::SceneObject* rider = standIn("Rider", "Player");
  startClock();
  ng::LogCapture log;
  enter(rider, 0);
  EXPECT_FALSE(m->isStartMovement);
  enter(rider, 10);
  leave(rider);
  enter(rider, 10);
  // The rider entered the volume twice, yet the missing reference is reported once.
  EXPECT_EQ(log.count("has no oppMovScript"), 1);
}

TEST_F(RunnerEnemiesTest, ZonesActOnce) {
  OpponentMovement* m = enemy({0, 0, 50});
  ng::SceneObject* far = volume("Far", "OppFarCollider", 0);
  auto* farZone = far->addComponent<OppHorizontalMovement>();
  farZone->oppMovScript = m;
  ng::SceneObject* near = volume("Near", "OppNearCollider", 10);
  near->addComponent<OppHorizontalMovement>()->oppMovScript = m;
  ng::SceneObject* add = volume("Add", "AddRigidbody", 20);
  auto* adder = add->addComponent<OpponentRigidbody>();
  ng::SceneObject* remove = volume("Remove", "RemoveRigidbody", 30);
  auto* remover = remove->addComponent<OpponentRigidbody>();
  ng::SceneObject* rider = standIn("Rider", "Player");
  ng::SceneObject* opp = standIn("Opp", "Opponent");
  startClock();
  ng::LogCapture log;
  enter(rider, 0);
  EXPECT_TRUE(m->isFarColliderEnabled);
  // Both zones run the same component on the same enemy, so the flag still being down shows that
  // the tag picks which one is raised.
  EXPECT_FALSE(m->isNearColliderEnabled);
  enter(rider, 10);
  EXPECT_TRUE(m->isNearColliderEnabled);
  // The opponent crosses twice, so the single log line below proves that the zone acts on the
  // first entry only.
  for (int i = 0; i < 2; ++i) {
    enter(opp, 20);
    leave(opp);
  }
  EXPECT_TRUE(adder->triggerRgFlag);
  EXPECT_EQ(log.count("AddRg"), 1);
  EXPECT_EQ(opp->getComponent<ng::Rigidbody>()->constraints(), ng::RigidbodyConstraints::FreezeRotation);
  enter(opp, 30);
  step();
  EXPECT_TRUE(remover->triggerRgFlag);
  EXPECT_EQ(log.count("RemoveRg"), 1);
  EXPECT_EQ(opp->getComponent<ng::Rigidbody>(), nullptr) << "the body is gone";
}

// An enemy as the levels carry it: the enemy, its knock-off child with model and ragdoll.
constexpr const char* kEnemyScene = R"({"objects": [
  {"name": "Enemy", "position": [0, 0, 100], "components": [{"type": "OpponentMovement"}], "children": [
    {"name": "Knock", "components": [{"type": "RollOn", "mainEnemy": {"ref": "Enemy/Knock/Model"},
      "enemyRag": {"ref": "Enemy/Knock/Rag"}, "sparkParticle": {"ref": "Enemy/Knock/Spark"},
      "enemyHitParticlePrefab": ["templates/RunnerLandDust.json"]}], "children": [
      {"name": "Model", "components": []},
      {"name": "Rag", "components": [{"type": "Rigidbody", "mass": 40, "useGravity": false}]},
      {"name": "Spark", "components": []}]}]},
  {"name": "Enemy2", "position": [5, 0, 120], "components": [{"type": "OpponentMovement"}], "children": [
    {"name": "Knock", "components": [{"type": "RollOn", "mainEnemy": {"ref": "Enemy2/Knock/Model"},
      "enemyRag": {"ref": "Enemy2/Knock/Rag"}, "enemyHitParticlePrefab": ["templates/RunnerLandDust.json"]}],
     "children": [{"name": "Model", "components": []},
                  {"name": "Rag", "components": [{"type": "Rigidbody", "mass": 40, "useGravity": false}]}]}]}
]})";

TEST_F(RunnerEnemiesTest, TheKnockOffRunsOnceAndShowsOneBoomPerScene) {
  // The second enemy has no sparkParticle, so the test also covers a knock-off without one.
  auto roots = build(kEnemyScene);
  step();
  RollOn* first = roots[0]->getComponentInChildren<RollOn>();
  RollOn* second = roots[1]->getComponentInChildren<RollOn>();
  ng::SceneObject* rag = first->enemyRag.get();
  EXPECT_FALSE(rag->activeSelf()) << "hidden before the first frame";
  EXPECT_FALSE(first->sparkParticle->object().activeSelf());
  // The scene data leaves this reference out, so RollOn has to find the movement on its parent by
  // itself.
  EXPECT_EQ(first->oppMovComp.get(), roots[0]->getComponent<OpponentMovement>());
  EXPECT_FALSE(RollOn::oppRollOnFlag);

  first->hitEffect();
  // The repeated call must change nothing. A second launch would show up in the velocities checked
  // below.
  first->hitEffect();
  EXPECT_TRUE(first->hitEffectCalled);
  EXPECT_TRUE(RollOn::oppRollOnFlag) << "a knock-off raises the flag the hint waits for";
  EXPECT_FALSE(first->mainEnemy->activeSelf());
  EXPECT_TRUE(rag->activeSelf());
  EXPECT_EQ(rag->tag(), "dead");
  EXPECT_EQ(rag->transform().parent(), nullptr) << "no rider: the ragdoll leaves for the top";
  step(2);
  const ng::Vec3 v = rag->getComponent<ng::Rigidbody>()->velocity();
  // The launch is an impulse divided by the ragdoll's mass of 40: 880 / 40 = 22 upward and 2000 /
  // 40 = 50 forward. The body has gravity off, so the upward part isn't reduced by the steps in
  // between.
  EXPECT_NEAR(v.y, 880.0f / 40, 0.01f);
  EXPECT_NEAR(v.z, 2000.0f / 40, 0.01f);
  // The sideways impulse lies between -10 and 20, which gives -0.25 to 0.5 after the division by
  // 40.
  EXPECT_GE(v.x, -10.0f / 40 - 1e-4);
  EXPECT_LE(v.x, 20.0f / 40 + 1e-4);
  EXPECT_TRUE(RollOn::boomParticleLaunchedFlag);
  // Counts live copies by the template's name, which both enemies share, so a boom from either one
  // is seen.
  const auto booms = [] {
    int n = 0;
    for (ng::Transform* t : ng::findObjectsOfType<ng::Transform>())
      if (t->object().name() == "RunnerLandDust") ++n;
    return n;
  };
  EXPECT_EQ(booms(), 1);
  // hitEffectCalled belongs to each RollOn, so this one still runs in full; only the static boom
  // flag is already up.
  second->hitEffect();
  step(2);
  EXPECT_TRUE(second->enemyRag->activeSelf()) << "the second ragdoll flies too";
  EXPECT_EQ(booms(), 1) << "but shows no boom";
  stepSeconds(1.1f);
  EXPECT_EQ(booms(), 0) << "the boom is gone after a second";
  // A handle reads as null once its object is destroyed, whereas the raw pointer would dangle.
  ng::Handle<ng::SceneObject> ragHandle = rag;
  // The ragdoll's life is 1.4 s of chase plus 1 s, so 2.4 s. This check comes a little after 1.1 +
  // 1.0 = 2.1 s, and the next one a little after 2.5 s.
  stepSeconds(1.0f);
  EXPECT_FALSE(ragHandle.get() == nullptr) << "still there";
  stepSeconds(0.4f);
  EXPECT_TRUE(ragHandle.get() == nullptr) << "destroyed a second after the 1.4 s chase";
}

TEST_F(RunnerEnemiesTest, AKnockOffWithoutItsRagdollSaysSoOnce) {
  auto roots = build(R"({"objects": [{"name": "E", "components": [{"type": "RollOn"}]}]})");
  step();
  ng::LogCapture log;
  auto* r = roots[0]->getComponent<RollOn>();
  r->hitEffect();
  step(3);
  EXPECT_EQ(log.count("has no enemyRag"), 1);
  // The flag goes up even without a ragdoll, so a hint waiting for the knock-off is still
  // released.
  EXPECT_TRUE(RollOn::oppRollOnFlag);
}

// The hint on its zone with a badge; the rider stand-in says whether it is on the ground.
constexpr const char* kHintScene = R"({"objects": [
  {"name": "Hint", "tag": "OppFarCollider", "scale": [2, 4, 4],
   "components": [{"type": "BoxCollider", "isTrigger": true},
                  {"type": "TimeScaleTriggerScript", "HitBadge": {"ref": "Badge"}}]},
  {"name": "Badge", "components": []}
]})";

TEST_F(RunnerEnemiesTest, TheHintSlowsTheFirstThreeLevelsUntilAKnockOff) {
  struct Case {
    int level;
    bool grounded, paused;
    float scale;  // the time scale after the rider has entered
    bool badge;
  };
  // Levels 1 and 3 are the ends of the range that gets the hint, and 4 lies just past it. An
  // airborne rider gets the badge at normal speed, and a pause holds the scale at 0 with the badge
  // still shown.
  for (Case c : {Case{1, true, false, 0.25f, true}, Case{3, true, false, 0.25f, true}, Case{4, true, false, 1, false},
                 Case{2, false, false, 1, true}, Case{1, true, true, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.grounded ? " grounded" : " airborne")
                                    << (c.paused ? " paused" : ""));
    // Each case gets a fresh engine, so objects and the time scale of the case before are gone.
    // The statics survive that and are reset separately.
    startEngine();
    resetStatics();
    GlobalValues::currentLevelNumber = c.level;
    GlobalValues::gameStarted = true;
    // Opened before the scene is built, because the "1st Opp Missed 0" line is written as the hint
    // starts.
    ng::LogCapture log;
    riderStandIn(c.grounded);
    auto roots = build(kHintScene);
    ng::SceneObject* rider = standIn("Rider", "Player");
    startClock();
    EXPECT_EQ(TimeScaleTriggerScript::timeScaleSpeed, 4.0f);
    EXPECT_TRUE(log.contains("1st Opp Missed 0"));
    EXPECT_FALSE(roots[1]->activeSelf()) << "the badge starts hidden";
    enter(rider, 0);
    // The pause is set after the entry, so the rider can still reach the zone while time runs.
    GlobalValues::isPaused = c.paused;
    step(3);
    EXPECT_TRUE(log.contains("FarCollider"));
    EXPECT_FLOAT_EQ(ng::Time::timeScale(), c.scale);
    EXPECT_EQ(roots[1]->activeSelf(), c.badge);
    if (c.badge) {
      // After three steps the badge is caught midway: already past 0.3 and still short of 0.8.
      EXPECT_GT(roots[1]->transform().localScale().y, 0.3f) << "the badge grows";
      EXPECT_LT(roots[1]->transform().localScale().y, 0.8f);
    }
    // Past level 3 the entry is logged but nothing is slowed or shown, so there is nothing to
    // release.
    if (c.level > 3) {
      EXPECT_FALSE(log.contains("FarColliderFlag"));
      continue;
    }
    // Lifts the pause first, so the paused case can return from 0 to full speed like the others.
    GlobalValues::isPaused = false;
    // Raised by hand in place of a real knock-off; this flag is all that the hint waits for.
    RollOn::oppRollOnFlag = true;
    step(2);
    EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f) << "the knock-off releases the slow motion";
    EXPECT_FALSE(roots[0]->activeSelf());
    EXPECT_FALSE(roots[1]->activeSelf());
  }
}

TEST_F(RunnerEnemiesTest, AHintWithoutItsBadgeLogsAndGoesOn) {
  riderStandIn(true);
  GlobalValues::gameStarted = true;
  auto roots = build(R"({"objects": [{"name": "Hint", "tag": "OppFarCollider", "scale": [2, 4, 4],
    "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TimeScaleTriggerScript"}]}]})");
  ng::SceneObject* rider = standIn("Rider", "Player");
  startClock();
  ng::LogCapture log;
  enter(rider, 0);
  step(2);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 0.25f);
  // Reported once on the entry, though the hint keeps running for the steps after it. The release
  // below reports it a second time when it reaches for the badge again.
  EXPECT_EQ(log.count("HitBadge GameObject is missing"), 1);
  RollOn::oppRollOnFlag = true;
  step(2);
  EXPECT_EQ(log.count("HitBadge GameObject is missing"), 2);
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
}

TEST_F(RunnerEnemiesTest, TheRiderIsPushedOnlyWhileItTouchesAnEnemy) {
  auto roots = build(R"({"objects": [
    {"name": "Rider", "tag": "Player", "position": [0, 0, 0],
     "components": [{"type": "Rigidbody", "mass": 1, "useGravity": false, "constraints": 112},
                    {"type": "BoxCollider"}, {"type": "OpponentCollision"}]},
    {"name": "Enemy", "tag": "Opponent", "position": [0, 0, 0.9], "components": [{"type": "BoxCollider"}]}
  ]})");
  auto* oc = roots[0]->getComponent<OpponentCollision>();
  auto* rb = roots[0]->getComponent<ng::Rigidbody>();
  ng::LogCapture log;
  step(6);
  EXPECT_TRUE(oc->oppCollidedFlag);
  // The contact lasts over several steps, but only its first one is logged.
  EXPECT_EQ(log.count("OpponentCollided"), 1);
  // The contact ends: the enemy's model is hidden.
  roots[1]->setActive(false);
  step(3);
  EXPECT_FALSE(oc->touching());
  // Clears what the earlier pushes left. With gravity off and no contact, speed gained in the next
  // ten steps could only come from a push that went on too long.
  rb->setVelocity({});
  step(10);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4) << "no push once the contact is over";
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4);
  // Touching again pushes again; the log line stays one.
  rb->setVelocity({});
  // The pushes have moved the rider, so it goes back to where it touches the enemy.
  roots[0]->transform().setPosition({0, 0, 0});
  roots[1]->setActive(true);
  int pushed = 0;
  // Counts the steps in contact instead of reading the state at the end, because a push can part
  // the two before the loop is over.
  for (int i = 0; i < 6; ++i) {
    step();
    if (oc->touching()) ++pushed;
  }
  EXPECT_GT(pushed, 0);
  EXPECT_EQ(log.count("OpponentCollided"), 1);
}

TEST_F(RunnerEnemiesTest, BoostPadsPushEveryTimeButPlayOneTrick) {
  // The enemy's body has gravity off, so it stays at the pad's height and the forward speed comes
  // from the pad.
  auto roots = build(R"({"objects": [
    {"name": "Enemy", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody", "mass": 1, "useGravity": false},
      {"type": "BoxCollider"}, {"type": "OpponentMovement"}]},
    {"name": "Pad", "tag": "boost", "position": [0, 0, 0], "scale": [4, 0.2, 4], "components": [{"type": "BoxCollider"}]}
  ]})");
  ng::SceneObject* e = roots[0];
  auto* m = e->getComponent<OpponentMovement>();
  auto* rb = e->getComponent<ng::Rigidbody>();
  step(3);
  EXPECT_TRUE(m->check_Once);
  EXPECT_FLOAT_EQ(m->count, 1);
  EXPECT_GT(rb->velocity().z, 200.0f) << "thrown forward";
  EXPECT_EQ(ng::Tween::count(e), 1) << "one trick";
  // Ends the first trick, so the count of 0 at the end proves that the second hit started none.
  ng::Tween::stop(e);
  // Back onto the pad: the push again, no second trick.
  e->transform().setPosition({0, 0.5, 30});
  // Sends the enemy back toward the pad. At 60 units a second the 30 units to its centre take half
  // a second, which the 40 steps have to cover.
  rb->setVelocity({0, 0, -60});
  step(40);
  // The speed was -60 on the way in, so a value above 200 means that the pad turned the enemy
  // round and threw it again.
  EXPECT_GT(rb->velocity().z, 200.0f) << "thrown forward again";
  EXPECT_FLOAT_EQ(m->count, 1);
  EXPECT_EQ(ng::Tween::count(e), 0);
}

}  // namespace
