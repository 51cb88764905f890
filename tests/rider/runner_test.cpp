// The runner-mode rider: thrust bands, lane and steering, landings and air time, height bands, pads and
// props, the autopilot, kill, falls and the boss focus.
#include <gtest/gtest.h>

#include "flow/AllEssentialReferences.h"
#include "flow/FirstScreenManager.h"
#include "flow/GameManager.h"
#include "flow/GlobalValues.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/image_effects.h"
#include "platform/tween/tween.h"
#include "rider/AutomatedBikeMovementScript.h"
#include "rider/CamController.h"
#include "rider/MovementController.h"
#include "rider/RunnerSensors.h"
#include "rider/Touchpad.h"
#include "support/engine_fixture.h"

namespace {

class Runner : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Static values outlive a scene, so they are cleared before each test. A leftover restart flag
    // or level would change when the engine starts or which trick a boost picks.
    GlobalValues::gameStarted = false;
    GlobalValues::targetLevelIndex = 1;
    FirstScreenManager::restartFlag = false;
  }
  void TearDown() override {
    runner::clearHitFlags();
    GlobalValues::gameStarted = false;
    GlobalValues::targetLevelIndex = 1;
    EngineTest::TearDown();
  }

  // A rider on a body that gravity does not pull, with a pad woken before it (the pad's frame runs
  // first), a camera rig and a game manager. `withBody` false leaves the rigid body out.
  MovementController* makeRider(bool withBody = true) {
    ng::SceneObject* padObj = engine().createObject("Pad");
    pad = padObj->addComponent<Touchpad>();
    ng::SceneObject* refsObj = engine().createObject("Refs");
    refs = refsObj->addComponent<AllEssentialReferences>();
    refs->touchpad = pad;
    ng::SceneObject* gmObj = engine().createObject("GM");
    gm = gmObj->addComponent<GameManager>();
    gm->levelDistance = 1000;
    camObj = engine().createObject("RunnerCam");
    camera = camObj->addComponent<ng::Camera>();
    ng::SceneObject* holder = engine().createObject("CamHolder");
    camCtl = holder->addComponent<CamController>();
    camCtl->cam = camObj;
    follow = holder->addComponent<CustomSmoothFollow>();
    camCtl->csf = follow;
    riderObj = engine().createObject("Rider");
    if (withBody) {
      body = riderObj->addComponent<ng::Rigidbody>();
      body->setUseGravity(false);
      riderObj->addComponent<ng::BoxCollider>();
    }
    rider = riderObj->addComponent<MovementController>();
    // One frame lets the start-up work finish, so that it does not overwrite fields a test sets
    // afterwards.
    step();
    return rider;
  }

  // The collider sits 50 units below the origin, away from the rider, so physics makes no contact
  // of its own. Tests hand it to the rider's collision or trigger handler themselves, which fixes
  // the moment of the event.
  ng::Collider* taggedCollider(const std::string& name, const std::string& tag, bool trigger = false) {
    ng::SceneObject* o = engine().createObject(name);
    o->setTag(tag);
    o->transform().setPosition({0, -50, 0});
    auto* c = o->addComponent<ng::BoxCollider>();
    c->setTrigger(trigger);
    return c;
  }

  ng::Collision contactWith(ng::Collider* c, ng::Vec3 normal = {0, 1, 0}) {
    ng::Collision hit;
    hit.collider = c;
    hit.object = &c->object();
    hit.contacts.push_back(ng::ContactPoint{{0, 0, 0}, normal, 0});
    return hit;
  }

  // Needs a rig with a body. Height and z go back to 0 and the whole velocity is replaced, so the
  // previous row's motion does not carry over.
  void place(float x, ng::Vec3 v) {
    riderObj->transform().setPosition({x, 0, 0});
    body->setVelocity(v);
  }

  Touchpad* pad = nullptr;
  AllEssentialReferences* refs = nullptr;
  GameManager* gm = nullptr;
  ng::SceneObject* camObj = nullptr;
  ng::Camera* camera = nullptr;
  CamController* camCtl = nullptr;
  CustomSmoothFollow* follow = nullptr;
  ng::SceneObject* riderObj = nullptr;
  ng::Rigidbody* body = nullptr;
  MovementController* rider = nullptr;
};

// ---- Thrust

TEST(RunnerThrust, BandsAgainstTopSpeed200) {
  // The bounds themselves belong to no band: 49.9 gives 4 but 50 gives 0, 60 gives 3 but 66 gives
  // 0. From 100 up to 111.1 lies a gap without thrust, which 105 and 111 probe; 111.2 is already
  // in the last band.
  struct Row {
    float vz;
    int k;
  };
  // 200 gives the bounds 50, 66, 100 and 111.1; each push is accelleration (50) x k.
  for (const Row& r : {Row{30, 4}, Row{49.9f, 4}, Row{50, 0}, Row{60, 3}, Row{66, 0}, Row{80, 2}, Row{100, 0},
                       Row{105, 0}, Row{111, 0}, Row{111.2f, 1}, Row{150, 1}})
    EXPECT_EQ(MovementController::thrustFactor(r.vz, 200), r.k) << "v.z " << r.vz;
}

// A push comes from a routine that waits 0.1 s and then reads the engine flag and the speed, so
// the rows look at the velocity on both sides of that wait. Top speed itself counts as too fast:
// 200 gets no push.
TEST_F(Runner, ThrustPushesOnlyOnceTheEngineHasStartedAndBelowTopSpeed) {
  makeRider();
  struct Row {
    float vz;
    bool engine;
    bool pushes;
  };
  for (const Row& r : {Row{30, false, false}, Row{30, true, true}, Row{200, true, false}, Row{250, true, false}}) {
    rider->startEngineFlag = r.engine;
    // Routines of the row before (each reads the flag and the speed when its wait ends) run out first.
    rider->isGrounded = false;
    // 0.15 s outlasts the 0.1 s wait, so a routine begun in the previous row cannot push after
    // place() has set the new speed.
    stepSeconds(0.15f);
    rider->isGrounded = true;
    place(0, {0, 0, r.vz});
    stepSeconds(0.05f);
    const float before = body->velocity().z;
    EXPECT_NEAR(before, r.vz, 1e-3f) << "no push before a routine's 0.1 s wait ends";
    // At 0.05 s no wait begun after place() has ended; at 0.15 s the first one has. The margin on
    // both sides absorbs frame rounding.
    stepSeconds(0.1f);
    if (r.pushes) EXPECT_GT(body->velocity().z, before + 1.0f) << r.vz;
    else EXPECT_NEAR(body->velocity().z, r.vz, 1e-3f) << r.vz;
  }
}

TEST_F(Runner, TheEngineStartsTwoAndAHalfSecondsInOrAtOnceAfterARestart) {
  makeRider();
  EXPECT_FALSE(rider->startEngineFlag);
  stepSeconds(2.3f);
  EXPECT_FALSE(rider->startEngineFlag);
  stepSeconds(0.3f);
  EXPECT_TRUE(rider->startEngineFlag);

  // The flag has to be up before the component is added, because the rider's start-up reads it;
  // one frame later the engine is on without the delay.
  FirstScreenManager::restartFlag = true;
  ng::SceneObject* again = engine().createObject("Again");
  auto* second = again->addComponent<MovementController>();
  step();
  EXPECT_TRUE(second->startEngineFlag);
  FirstScreenManager::restartFlag = false;
}

// ---- Lane and steering

TEST_F(Runner, LaneBoundAndSteering) {
  makeRider();
  struct Row {
    const char* what;
    float x;
    float vx;
    float drag;  // NaN: no drag this frame
    float wantX;
    float wantVx;
  };
  const float none = std::numeric_limits<float>::quiet_NaN();
  // The expected speeds fit one rule: a frame moves v.x halfway to its target. From 0 toward the
  // clamped drag of 75 gives 37.5, from 0 toward -5 gives -2.5, and from 20 toward 0 gives 10. At
  // exactly 13.5 a drag of 40 does nothing, because steering stops at the bound while the return
  // starts past it.
  for (const Row& r : {Row{"at 13.5 nothing acts", 13.5f, 0, 40, 13.5f, 0},
                       Row{"at -13.5 nothing acts", -13.5f, 0, 40, -13.5f, 0},
                       Row{"past 13.5 back to 13, pulled toward -5", 13.6f, 0, 40, 13, -2.5f},
                       Row{"past -13.5 back to -13, pulled toward 5", -13.6f, 0, 40, -13, 2.5f},
                       Row{"a drag of 120 steers as 75", 0, 0, 120, 0, 37.5f},
                       Row{"a drag of -120 steers as -75", 0, 0, -120, 0, -37.5f},
                       Row{"no drag halves the sideways speed", 0, 20, none, 0, 10}}) {
    place(r.x, {r.vx, 0, 0});
    if (!std::isnan(r.drag)) {
      pad->isDragged = true;
      pad->horizontalValue = r.drag;
    }
    // One frame without a physics step, so only the rider's own frame moves it.
    ng::Time::setTimeScale(0.0f);
    step();
    ng::Time::setTimeScale(1.0f);
    EXPECT_NEAR(riderObj->transform().position().x, r.wantX, 1e-4f) << r.what;
    EXPECT_NEAR(body->velocity().x, r.wantVx, 1e-4f) << r.what;
  }
}

// ---- Landing, air time, height bands

TEST_F(Runner, LandingsScoreAirTimeOnlyAboveForwardSpeedTen) {
  makeRider();
  ng::Collider* ground = taggedCollider("Road", "ground");
  struct Row {
    float vz;
    float airTime;
    bool grounded;
    int points;
  };
  // Points are hundredths of a second of air time with the fraction cut off: 1.234 s gives 123,
  // 0.5 s gives 50, and 0.009 s gives 0, which shows no bonus although the landing counts. At
  // exactly 10 forward the contact does not even ground the rider.
  for (const Row& r : {Row{10, 1.5f, false, 0}, Row{10.5f, 1.234f, true, 123}, Row{40, 0.5f, true, 50},
                       Row{40, 0.009f, true, 0}}) {
    // A landing leaves these set, so without the reset a row could pass on the result of the one
    // before.
    rider->isGrounded = false;
    rider->pointsGiven = false;
    rider->bonusShown = false;
    rider->airTimePoints = 0;
    rider->airTime = r.airTime;
    body->setVelocity({0, 0, r.vz});
    rider->onCollisionEnter(contactWith(ground));
    EXPECT_EQ(rider->isGrounded, r.grounded) << r.vz;
    EXPECT_EQ(rider->pointsGiven, r.grounded) << r.vz;
    EXPECT_EQ(rider->airTimePoints, r.points) << r.vz;
    EXPECT_EQ(rider->bonusShown, r.points > 0) << r.vz;
    EXPECT_EQ(rider->heightFlag, 0);
  }
  rider->onCollisionExit(contactWith(ground));
  EXPECT_FALSE(rider->isGrounded);
}

TEST_F(Runner, AirTimeCountsInTheAirAndGravityGrowsWithHeight) {
  makeRider();
  rider->isGrounded = false;
  rider->groundY = 0;
  riderObj->transform().setPosition({0, 20, 0});
  body->setVelocity({0, 0, 50});
  stepSeconds(0.5f);
  EXPECT_GT(rider->airTime, 0.4f);
  const float y = riderObj->transform().position().y;
  // After half a second of falling the rider must still be over 5 units up, or the extra 0.05 x 5
  // = 0.25 would come too close to the 0.1 tolerance below.
  ASSERT_GT(y, 5.0f);
  EXPECT_NEAR(ng::Physics::gravity().y, -9.8f - 0.05f * y, 0.1f) << "0.05 more per unit above the last ground";
  // The body ignores physics gravity, so this downward speed comes from the rider's own pull.
  EXPECT_LT(body->velocity().y, -10.0f) << "pulled toward -50 in the air";
  rider->isGrounded = true;
  stepSeconds(0.05f);
  EXPECT_EQ(rider->airTime, 0.0f);
}

TEST(RunnerHeight, Bands) {
  struct Row {
    int from;
    float y;
    int to;
  };
  // The next band depends on the current one as well as on the height. From 0 a high value skips
  // bands: 450 leads straight to 2 and 701 to 10. Band -1 stays put at 100 and 450 and leaves for
  // 10 at 701, and 10 itself holds at 900.
  for (const Row& r : {Row{0, 80, 0}, Row{0, 81, 1}, Row{0, 450, 2}, Row{1, 401, 2}, Row{2, 501, 3},
                       Row{0, 600, 3}, Row{3, 701, 10}, Row{0, 701, 10}, Row{-1, 100, -1}, Row{-1, 450, -1},
                       Row{-1, 701, 10}, Row{10, 900, 10}})
    EXPECT_EQ(MovementController::nextHeightBand(r.from, r.y), r.to) << r.from << " at " << r.y;
}

// ---- Pads and props

TEST_F(Runner, BoostThrowsOncePerHalfSecondAndTricksOncePerContact) {
  makeRider();
  ng::SceneObject* spin = engine().createObject("Spin");
  rider->bike_Rotate = spin;
  GlobalValues::targetLevelIndex = 3;
  ng::Collider* boost = taggedCollider("Boost", "boost");
  // Distinct parts show what the throw replaces: x keeps its 3, while y and z both become 180.
  body->setVelocity({3, 0, 60});
  rider->onCollisionEnter(contactWith(boost));
  EXPECT_EQ(body->velocity(), (ng::Vec3{3, 180, 180}));
  EXPECT_TRUE(rider->boosting);
  EXPECT_TRUE(rider->playerBoostJump);
  EXPECT_TRUE(rider->check_Once);
  EXPECT_EQ(rider->count, 1);
  EXPECT_EQ(ng::Tween::count(spin, ng::TweenKind::rotateBy), 1);
  body->setVelocity({0, 0, 40});
  rider->onCollisionEnter(contactWith(boost));
  EXPECT_NEAR(body->velocity().y, 0, 1e-3f) << "a second boost within 0.5 s is ignored";
  // On level 3 the trick is always one turn about y over 0.9 s after 0.2 s: half way at 0.65 s.
  stepSeconds(0.65f);
  // The sign is dropped because half a turn can read as 180 or -180. At an even 360 degrees in 0.9
  // s, 12 degrees is 0.03 s of slack for frame rounding.
  EXPECT_NEAR(std::abs(spin->transform().eulerAngles().y), 180.0f, 12.0f);
  EXPECT_FALSE(rider->boosting);
  // No contact has ended since the trick: thrown again, no new trick.
  rider->onCollisionEnter(contactWith(boost));
  EXPECT_NEAR(body->velocity().y, 180, 1e-3f);
  EXPECT_EQ(rider->count, 1);
}

TEST_F(Runner, SidePadsAndSlowBoost) {
  makeRider();
  // The three pads act in turn on the same body, so the numbers chain: z goes from 90 to 89 to 88,
  // as a side pad costs 1. The side pads set x to 20 or -20 outright instead of adding to it, and
  // the slow boost sets z alone, to 120.
  body->setVelocity({0, 2, 90});
  rider->onTriggerEnter(*taggedCollider("L", "leftBoost", true));
  EXPECT_EQ(body->velocity(), (ng::Vec3{20, 2, 89}));
  rider->onTriggerEnter(*taggedCollider("R", "rightBoost", true));
  EXPECT_EQ(body->velocity(), (ng::Vec3{-20, 2, 88}));
  rider->onCollisionEnter(contactWith(taggedCollider("S", "slowboost")));
  EXPECT_EQ(body->velocity(), (ng::Vec3{-20, 2, 120}));
  EXPECT_TRUE(rider->bloomLerpFlag);
}

TEST_F(Runner, APropThatAlreadyHasABodyStillLetsALaterPropReact) {
  makeRider();
  ng::Collider* first = taggedCollider("Crate", "prop3", true);
  // The body is added before the touch, to take the branch where the prop has none to gain.
  // prop3Flag still has to fall within 0.1 s; left standing, it would block the next crate.
  first->object().addComponent<ng::Rigidbody>();
  rider->onTriggerEnter(*first);
  EXPECT_TRUE(rider->prop3Flag);
  stepSeconds(0.1f);
  EXPECT_FALSE(rider->prop3Flag);
  ng::Collider* second = taggedCollider("Crate2", "prop3", true);
  rider->onTriggerEnter(*second);
  ASSERT_NE(second->object().getComponent<ng::Rigidbody>(), nullptr);
  EXPECT_FALSE(second->isTrigger());
}

TEST_F(Runner, APileBreaksUpToItsTriggerAndGoesAfterOneAndAHalfSeconds) {
  makeRider();
  ng::SceneObject* pile = engine().createObject("Pile");
  pile->setTag("prop");
  pile->addComponent<ng::BoxCollider>()->setTrigger(true);
  std::vector<ng::SceneObject*> kids;
  // Child order decides the outcome: pieces are loosened from the first child on and the walk ends
  // at dropTrigger, so the plain piece after it stays fixed. objectCount is still 4, as it counts
  // the children beyond that point too.
  for (const char* tag : {"Untagged", "Untagged", "dropTrigger", "Untagged"}) {
    ng::SceneObject* k = engine().createObject("Piece");
    k->setTag(tag);
    k->transform().setParent(&pile->transform());
    kids.push_back(k);
  }
  // The handle turns false when its object is destroyed, whereas a raw pointer would dangle after
  // the 1.6 s below.
  ng::Handle<ng::SceneObject> pileH = pile;
  rider->onTriggerEnter(*pile->getComponent<ng::Collider>());
  EXPECT_EQ(rider->objectCount, 4);
  EXPECT_NE(kids[0]->getComponent<ng::Rigidbody>(), nullptr);
  EXPECT_NE(kids[1]->getComponent<ng::Rigidbody>(), nullptr);
  EXPECT_EQ(kids[2]->getComponent<ng::Rigidbody>(), nullptr) << "stops at the drop trigger";
  EXPECT_EQ(kids[3]->getComponent<ng::Rigidbody>(), nullptr);
  stepSeconds(1.6f);
  EXPECT_FALSE(pileH);
}

// ---- Autopilot (alone on its body, so the rider's steering does not act on the same velocity)

TEST_F(Runner, AutopilotWaitsFourSecondsThenWeaves) {
  ng::SceneObject* o = engine().createObject("Auto");
  auto* rb = o->addComponent<ng::Rigidbody>();
  rb->setUseGravity(false);
  auto* a = o->addComponent<AutomatedBikeMovementScript>();
  step();
  stepSeconds(3.9f);
  EXPECT_FALSE(a->move);
  EXPECT_EQ(rb->velocity().x, 0.0f);
  stepSeconds(0.2f);
  ASSERT_TRUE(a->move);
  EXPECT_LT(rb->velocity().x, -5.0f) << "the leftward leg first";

  struct Row {
    float x;
    bool leftAllowed;
    float wantVxSign;
  };
  // At -10 exactly it turns right; at 12 exactly it waits 0.1 s and goes left.
  o->transform().setPosition({-10, 0, 0});
  rb->setVelocity({0, 0, 0});
  // With time stopped a frame still runs the script but physics adds nothing, so 6.5 is the
  // sideways speed that one frame gives from rest.
  ng::Time::setTimeScale(0.0f);
  step();
  EXPECT_FALSE(a->leftAllowed);
  EXPECT_NEAR(rb->velocity().x, 6.5f, 1e-4f);
  o->transform().setPosition({12, 0, 0});
  rb->setVelocity({0, 0, 0});
  step();
  EXPECT_EQ(rb->velocity().x, 0.0f) << "waits";
  ng::Time::setTimeScale(1.0f);
  stepSeconds(0.12f);
  EXPECT_TRUE(a->leftAllowed);
  EXPECT_LT(rb->velocity().x, 0.0f);
}

// ---- Kill and falls

TEST_F(Runner, AWheelHitKillsOnTheNextFrame) {
  makeRider();
  ng::SceneObject* character = engine().createObject("Character");
  ng::SceneObject* bike = engine().createObject("Bike");
  rider->character = character;
  rider->bike = bike;
  body->setVelocity({1, 2, 80});
  // Raised after makeRider, because a flag that already stands when the rider starts is dropped,
  // as the next test shows.
  WheelCollision::isWheelHit = true;
  step();
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(rider->isDead);
  EXPECT_EQ(rider->gameOver, 1);
  EXPECT_TRUE(rider->recorded);
  EXPECT_EQ(rider->hitForce.z, 80.0f);
  EXPECT_FALSE(rider->enabled()) << "the rider switches itself off";
  EXPECT_FALSE(follow->enabled() && camObj->getComponent<CustomSmoothFollow>()) << "only the camera's own";
  EXPECT_EQ(ng::Time::timeScale(), 0.5f);
  EXPECT_NE(bike->getComponent<ng::Rigidbody>(), nullptr);
  EXPECT_TRUE(gm->gameOverFlag);
  EXPECT_FALSE(CharacterCollision::isCharacterHit);
}

TEST_F(Runner, AHitFlagLeftByAnEarlierSceneDoesNotKill) {
  // Both flags are raised before the rider exists. A live hit kills on the next frame and 0.1 s
  // covers several, so surviving it shows that the flags were discarded at start-up.
  WhirloCollision::isWhirloHit = true;
  WheelCollision::isWheelHit = true;
  makeRider();
  stepSeconds(0.1f);
  EXPECT_FALSE(rider->isDead);
  EXPECT_TRUE(rider->enabled());
}

TEST_F(Runner, FallByForceType) {
  struct Row {
    int type;
    bool looseBike;
    bool bikeTrigger;
  };
  // Types 0 to 2 give the bike a body of its own and type 3 does not. makeRider runs again per row
  // without restarting the engine, so the members move on to the newest rig while earlier ones are
  // left in the scene.
  for (const Row& r : {Row{0, true, false}, Row{1, true, false}, Row{2, true, true}, Row{3, false, false}}) {
    SCOPED_TRACE(r.type);
    makeRider();
    ng::SceneObject* bodyModel = engine().createObject("Body");
    ng::SceneObject* dummy = engine().createObject("Dummy");
    // No gravity, so any upward speed measured later comes from the throw alone.
    dummy->addComponent<ng::Rigidbody>()->setUseGravity(false);
    dummy->transform().setParent(&riderObj->transform());
    dummy->setActive(false);
    ng::SceneObject* moto = engine().createObject("Moto");
    moto->transform().setParent(&riderObj->transform());
    rider->playermain_body = bodyModel;
    rider->dummy = dummy;
    rider->motorCycle_Bike = moto;
    rider->playerFallEffect(r.type);
    EXPECT_TRUE(rider->isDead);
    EXPECT_FALSE(bodyModel->activeSelf());
    EXPECT_TRUE(dummy->activeSelf());
    EXPECT_EQ(dummy->transform().parent(), nullptr) << "no longer moves with the rider";
    EXPECT_EQ(follow->target.get(), &dummy->transform()) << "the camera follows the ragdoll";
    EXPECT_TRUE(camCtl->resetDieCam);
    EXPECT_EQ(moto->getComponent<ng::Rigidbody>() != nullptr, r.looseBike);
    // Type 2 alone turns the bike's collider into a trigger, which lets it sink through solid
    // ground until it settles.
    if (r.looseBike) EXPECT_EQ(moto->getComponent<ng::MeshCollider>()->isTrigger(), r.bikeTrigger);
    stepSeconds(0.04f);
    EXPECT_EQ(dummy->getComponent<ng::Rigidbody>()->velocity().y > 1.0f, r.type != 3) << "the ragdoll is thrown up";
    EXPECT_TRUE(rider->addForceFlag);
    EXPECT_TRUE(gm->gameOverFlag);
    if (r.type == 2) {
      stepSeconds(0.4f);
      EXPECT_EQ(moto->getComponent<ng::Rigidbody>(), nullptr) << "the pothole bike settles";
      EXPECT_FALSE(moto->getComponent<ng::MeshCollider>()->isTrigger());
    }
  }
}

TEST_F(Runner, FellDownEndsTheGameOnceAndBlocksThrust) {
  makeRider();
  ng::Collider* edge = taggedCollider("Edge", "fellDown", true);
  rider->onTriggerEnter(*edge);
  EXPECT_TRUE(rider->triggerFlag);
  EXPECT_TRUE(gm->gameOverFlag);
  // Grounded, engine running and 30 forward is the setup that gets a push in the thrust test, so
  // here triggerFlag is what holds it back. 0.3 s is three times the routine's wait.
  rider->isGrounded = true;
  rider->startEngineFlag = true;
  place(0, {0, 0, 30});
  stepSeconds(0.3f);
  EXPECT_NEAR(body->velocity().z, 30, 1e-3f);
}

// ---- Boss focus

class RunnerBoss : public Runner {
 protected:
  // Builds its own rig instead of calling makeRider, since the boss, the grey camera and
  // isBossLevel have to be in place before the rider starts. The starting values are picked so
  // that changes show: a head turned by 120 degrees, a field of view above 55 and effects switched
  // off.
  void makeBoss(bool bossLevel) {
    ng::SceneObject* boss = engine().createObject("Boss");
    boss->setTag("WhirloBoss");
    ng::SceneObject* head = engine().createObject("Head");
    head->transform().setParent(&boss->transform());
    head->transform().setLocalRotation(ng::Quat::euler(0, 120, 0));
    headObj = head;
    grey = engine().createObject("GreyCam");
    ng::SceneObject* padObj = engine().createObject("Pad");
    pad = padObj->addComponent<Touchpad>();
    ng::SceneObject* gmObj = engine().createObject("GM");
    gm = gmObj->addComponent<GameManager>();
    gm->isBossLevel = bossLevel;
    camObj = engine().createObject("RunnerCam");
    camera = camObj->addComponent<ng::Camera>();
    camera->fieldOfView = 60;
    camera->cullingMask = 0xffffu;
    greyFx = camObj->addComponent<ng::GrayscaleEffect>();
    vignette = camObj->addComponent<ng::VignetteEffect>();
    greyFx->setEnabled(false);
    vignette->setEnabled(false);
    ng::SceneObject* holder = engine().createObject("CamHolder");
    camCtl = holder->addComponent<CamController>();
    camCtl->cam = camObj;
    follow = holder->addComponent<CustomSmoothFollow>();
    camCtl->csf = follow;
    riderObj = engine().createObject("Rider");
    body = riderObj->addComponent<ng::Rigidbody>();
    body->setUseGravity(false);
    rider = riderObj->addComponent<MovementController>();
    rider->GrayScaleCamera = grey;
    step();
  }
  ng::SceneObject* headObj = nullptr;
  ng::SceneObject* grey = nullptr;
  ng::GrayscaleEffect* greyFx = nullptr;
  ng::VignetteEffect* vignette = nullptr;
};

TEST_F(RunnerBoss, FocusFliesToTheBossInGreyAndBack) {
  makeBoss(true);
  EXPECT_FALSE(grey->activeSelf());
  const int fx = 1 << 1;  // "TransparentFX"
  // 253 is binary 11111101, with bit 1 clear; adding that layer's bit, 2, gives 255, so the eight
  // lowest layers are drawn.
  EXPECT_EQ(rider->BossFocusAnimLayerMask, 253 | fx);
  EXPECT_EQ(rider->oldMask, 0xffff);
  body->setVelocity({0, 0, 100});
  ng::Collider* t = taggedCollider("CamTransition", "CamTransition", true);
  rider->onTriggerEnter(*t);
  EXPECT_TRUE(rider->triggerFlag);
  EXPECT_FALSE(t->object().activeSelf());
  EXPECT_EQ(camera->cullingMask, static_cast<uint32_t>(253 | fx));
  EXPECT_TRUE(greyFx->enabled());
  EXPECT_TRUE(vignette->enabled());
  EXPECT_TRUE(grey->activeSelf());
  EXPECT_FALSE(follow->enabled());
  step();
  EXPECT_EQ(camera->fieldOfView, 55.0f) << "capped at 55 from the first frame";
  stepSeconds(3.0f);
  EXPECT_NEAR(body->velocity().z, 10, 1.0f) << "slowed toward 10";
  EXPECT_TRUE(rider->bossTurnFlag);
  const ng::Vec3 holderMid = camCtl->transform().position();
  EXPECT_GT(holderMid.z, 100.0f) << "flown ahead toward the boss";
  // A little over 7.6 s in all: the flight is over and the borrowed state has to be back, namely
  // the mask, the effects, the grey camera and the follow script. The field of view is the
  // exception and stays at 55 rather than returning to 60.
  stepSeconds(4.6f);
  EXPECT_FALSE(rider->triggerFlag);
  EXPECT_EQ(camera->cullingMask, 0xffffu);
  EXPECT_FALSE(greyFx->enabled());
  EXPECT_FALSE(grey->activeSelf());
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(camera->fieldOfView, 55.0f);
  EXPECT_NEAR(camCtl->transform().position().y, 8.34f, 1e-3f);
  EXPECT_LT(ng::angle(headObj->transform().localRotation(), ng::Quat::identity()), 1.0f);
}

TEST_F(RunnerBoss, OutsideABossLevelTheCameraKeepsItsMask) {
  makeBoss(false);
  ng::Collider* t = taggedCollider("CamTransition", "CamTransition", true);
  rider->onTriggerEnter(*t);
  step();
  EXPECT_EQ(camera->cullingMask, 0xffffu);
  // 8 s is longer than the whole boss sequence, so this catches a late mask swap as well as a
  // triggerFlag that is not released.
  stepSeconds(8.0f);
  EXPECT_EQ(camera->cullingMask, 0xffffu);
  EXPECT_FALSE(rider->bossTurnFlag);
  EXPECT_FALSE(rider->triggerFlag);
}

// ---- Missing scene objects

TEST_F(Runner, ARiderWithoutItsSceneObjectsLogsEachOnceAndRides) {
  ng::SceneObject* o = engine().createObject("Lonely");
  o->addComponent<ng::Rigidbody>()->setUseGravity(false);
  ng::LogCapture log;
  auto* m = o->addComponent<MovementController>();
  stepSeconds(0.5f);
  EXPECT_TRUE(m->enabled());
  // Half a second holds many frames, so a count of 1 shows that the lookup is not reported again
  // per frame. The comma in the searched text ends the name, so a longer name cannot match.
  for (const char* what : {"CamController", "SceneViewManager", "GameManager", "UIManager", "AllEssentialReferences",
                           "rider with a BikeRefHolder"})
    EXPECT_EQ(log.count(std::string("the scene has no ") + what + ","), 1) << what;
}

}  // namespace
