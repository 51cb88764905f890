// The runner view triggers and the attract loop's road chain.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/GameplayOn.h"
#include "flow/GlobalValues.h"
#include "flow/SceneViewManager.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "rider/AutomatedBikeMovementScript.h"
#include "rider/MovementController.h"
#include "rider/RunnerCameras.h"
#include "support/engine_fixture.h"

namespace {

// Exercises the runner's trigger-driven camera effects, the looping chain of road pieces and the
// choice between home screen and play. Tests build a small scene in code, run a step so the
// components see their first frame, then mostly call onTriggerEnter directly and read public
// fields, so no real physics contact is needed. RoadChain extends the same fixture with a looper
// and its pieces. Component fields are filled in before the first step, because that is when the
// components read them.
class RunnerView : public ngtest::EngineTest {
 protected:
  // A view that goes straight into play leaves both static flags true. Without this reset a later
  // test that expects gameStarted to be false could fail whatever its own scene did.
  void TearDown() override {
    GlobalValues::gameStarted = false;
    GameplayOn::gameStarted = false;
    EngineTest::TearDown();
  }
  // Makes the collider on the first call and returns the same one afterwards, so repeated entries
  // within a test come from one player. It is parked at y -100, away from the objects left at the
  // origin, so that entries come from the explicit calls and not from an overlap.
  ng::Collider& playerCollider() {
    if (!player_) {
      ng::SceneObject* o = engine().createObject("PlayerBody");
      o->setTag("Player");
      o->transform().setPosition({0, -100, 0});
      player_ = o->addComponent<ng::BoxCollider>();
      player_->setTrigger(true);
    }
    return *player_;
  }
  ng::Collider* player_ = nullptr;
};

TEST_F(RunnerView, CamShakeNarrowsByPairsAndTheTenthLeftSwingEndsIt) {
  ng::SceneObject* cam = engine().createObject("Cam");
  ng::SceneObject* trig = engine().createObject("Shake");
  trig->setTag("CameraShake");
  auto* shake = trig->addComponent<CamShakeEffect>();
  shake->cam = cam;
  step();
  shake->onTriggerEnter(playerCollider());
  // Seeded with the angle the entry itself set, then extended only on a change, so an amplitude
  // held for two pairs appears once. The loop is capped at 360 steps, about six seconds, so a
  // shake that does not end fails the assert below instead of hanging.
  std::vector<float> lefts{shake->LeftRotateAngle};
  for (int i = 0; i < 60 * 6 && !shake->shakeAnimAchieved; ++i) {
    step();
    if (shake->LeftRotateAngle != lefts.back()) lefts.push_back(shake->LeftRotateAngle);
  }
  ASSERT_TRUE(shake->shakeAnimAchieved);
  EXPECT_EQ(shake->swings, 10);
  // The amplitudes as single precision computes them: 0.4 for two pairs, then 0.05 less each pair.
  std::vector<float> want;
  // The vectors are compared exactly, so the sums must round as a running float does; writing
  // -0.35f and so on could differ in the last bit. Seven additions lead from -0.4 to about -0.05,
  // and the final 0 makes nine distinct angles.
  float a = -0.4f;
  want.push_back(a);
  for (int k = 3; k <= 9; ++k) want.push_back(a += 0.05f);
  want.push_back(0.0f);
  EXPECT_EQ(lefts, want);
  EXPECT_EQ(shake->RightRotateAngle, 0.0f);
  const int swings = shake->swings;
  stepSeconds(1.0f);
  EXPECT_EQ(shake->swings, swings) << "the rocking has stopped";
  shake->onTriggerEnter(playerCollider());
  stepSeconds(0.5f);
  EXPECT_EQ(shake->swings, swings) << "once per trigger";
}

// The entering collider still carries the Player tag; it is the trigger's own object that lacks
// "CameraShake", and that alone must keep the swing count at 0.
TEST_F(RunnerView, CamShakeOnAnUntaggedTriggerNeverRocks) {
  ng::SceneObject* trig = engine().createObject("Shake");
  auto* shake = trig->addComponent<CamShakeEffect>();
  step();
  shake->onTriggerEnter(playerCollider());
  stepSeconds(0.5f);
  EXPECT_EQ(shake->swings, 0);
}

TEST_F(RunnerView, SlowMotionIgnoresAnEntryWhileItRuns) {
  auto* slow = engine().createObject("Slow")->addComponent<SlowMotionCamera>();
  step();
  slow->onTriggerEnter(playerCollider());
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 0.45f);
  stepSeconds(0.1f);
  // 0.7 is a marker that the effect itself does not write: had the second entry been accepted, the
  // scale would be back at 0.45.
  ng::Time::setTimeScale(0.7f);
  slow->onTriggerEnter(playerCollider());
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 0.7f) << "a second entry changes nothing";
  stepSeconds(0.6f);
  EXPECT_EQ(ng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(slow->slowMotionCamera_Flag);
}

// No duration is assigned, so the holder runs with its default. The entry switches the camera on
// and slows time at once, and a single step must undo both and clear playerTrigger.
TEST_F(RunnerView, CameraHolderWithDurationZeroEndsInTheNextAfterFrameStep) {
  ng::SceneObject* second = engine().createObject("SecondCam");
  auto* camera = second->addComponent<ng::Camera>();
  auto* holder = engine().createObject("Holder")->addComponent<CameraHolder>();
  holder->cameraObj = camera;
  holder->timeScaleEffect = 0.3f;
  // The holder's first frame switches its camera off; checking that here proves that the later
  // enabled state comes from the entry.
  step();
  EXPECT_FALSE(camera->enabled());
  holder->onTriggerEnter(playerCollider());
  EXPECT_TRUE(camera->enabled());
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 0.3f);
  step();
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(ng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(holder->playerTrigger);
}

// ---- The attract loop's road chain

class RoadChain : public RunnerView {
 protected:
  // The list is filled before the step because the looper lays its pieces out on its first frame.
  // Each piece gets a child called "road", which jumpToGameplay looks up and hides.
  void makeChain(int pieces) {
    ng::SceneObject* host = engine().createObject("Looper");
    looper = host->addComponent<SartingRoadsLooper>();
    for (int i = 0; i < pieces; ++i) {
      ng::SceneObject* p = engine().createObject("Piece" + std::to_string(i));
      ng::SceneObject* road = engine().createObject("road");
      road->transform().setParent(&p->transform());
      looper->startingRoads.push_back(&p->transform());
      roads.push_back(p);
    }
    step();
  }
  // Makes a tagged trigger far below the chain, to be passed to onTriggerEnter by hand. The tag
  // decides what the looper does: "roadSpawn" moves one piece on, "firstRoadSpawn" also sets the
  // chain back.
  ng::Collider& spawn(const char* tag) {
    ng::SceneObject* o = engine().createObject(tag);
    o->setTag(tag);
    o->transform().setPosition({0, -200, 0});
    auto* c = o->addComponent<ng::BoxCollider>();
    c->setTrigger(true);
    return *c;
  }
  SartingRoadsLooper* looper = nullptr;
  std::vector<ng::SceneObject*> roads;
};

// Four pieces start at z 4000, 4668, 5336 and 6004. The first contact moves piece 0 behind the
// last one, to 6004 + 668 = 6672, and the indices turn by one. The set-back then returns piece 0
// to 4000, a shift of -2672, which the looper shares so that it keeps its place relative to the
// road.
TEST_F(RoadChain, FourPiecesLoopOneAtATime) {
  makeChain(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(roads[i]->transform().position().z, 4000.0f + 668.0f * i);
  EXPECT_EQ(looper->lastRoadIndex, 3);
  ng::Collider& rs = spawn("roadSpawn");
  looper->onTriggerEnter(rs);
  EXPECT_EQ(roads[0]->transform().position().z, 6672.0f);
  EXPECT_EQ(looper->currentRoadIndex, 1);
  EXPECT_EQ(looper->nextRoadIndex, 2);
  EXPECT_EQ(looper->lastRoadIndex, 0);
  stepSeconds(0.5f);
  looper->onTriggerEnter(rs);
  EXPECT_EQ(looper->currentRoadIndex, 1) << "a second contact within 1 s is ignored";
  // Together with the half second above this makes 1.1 s since the accepted contact, just past the
  // 1 s in which contacts are ignored.
  stepSeconds(0.6f);
  looper->onTriggerEnter(spawn("firstRoadSpawn"));
  EXPECT_EQ(looper->currentRoadIndex, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(roads[i]->transform().position().z, 4000.0f + 668.0f * i) << "set back";
  EXPECT_EQ(looper->transform().position().z, -2672.0f) << "the looper moves back by piece 0's shift";
}

// With the looper at 3900 and the current piece at 4000, the returned offset is 100. The current
// piece goes to the requested z 50 and the next one to 50 + 668 = 718. The pieces stay active at
// first and are switched off about three seconds later.
TEST_F(RoadChain, JumpToGameplayMovesTwoPiecesToTheStartAndReturnsTheOffset) {
  makeChain(3);
  looper->transform().setPosition({0, 0, 3900});
  const float offset = looper->jumpToGameplay(50);
  EXPECT_EQ(offset, 100.0f) << "the current piece lies 100 ahead of the looper";
  EXPECT_EQ(roads[0]->transform().position().z, 50.0f);
  EXPECT_EQ(roads[1]->transform().position().z, 718.0f);
  EXPECT_FALSE(roads[0]->transform().find("road")->object().activeSelf());
  EXPECT_TRUE(looper->gameOn);
  looper->onTriggerEnter(spawn("roadSpawn"));
  EXPECT_EQ(looper->currentRoadIndex, 0) << "the chain stops moving once play has started";
  stepSeconds(3.1f);
  for (ng::SceneObject* r : roads) EXPECT_FALSE(r->activeSelf());
}

TEST_F(RoadChain, OnePieceLogsALineAndTheInitializerMayHandOverAfterTheLooperLaidOut) {
  // The capture has to exist before makeChain, whose step produces the line.
  ng::LogCapture log;
  makeChain(1);
  EXPECT_TRUE(log.contains("only one road piece"));
  looper->onTriggerEnter(spawn("roadSpawn"));
  // A lone piece is both first and last, so it moves one length past itself, 4000 + 668, and the
  // index stays at 0.
  EXPECT_EQ(roads[0]->transform().position().z, 4668.0f);
  EXPECT_EQ(looper->currentRoadIndex, 0);

  // The initializer wakes after the looper's first frame: the handed list is laid out all the same.
  auto* init = engine().createObject("Init")->addComponent<StartingRoadsInitializer>();
  std::vector<ng::SceneObject*> handed;
  for (int i = 0; i < 2; ++i) {
    ng::SceneObject* p = engine().createObject("Handed" + std::to_string(i));
    init->startingRoads.push_back(&p->transform());
    handed.push_back(p);
  }
  // Set before the step in which the initializer hands its list over. A lastRoadIndex of 1
  // afterwards shows that the looper now counts the two handed pieces instead of its own single
  // one.
  init->startPointOnZ = 5000;
  step();
  EXPECT_EQ(handed[0]->transform().position().z, 5000.0f);
  EXPECT_EQ(handed[1]->transform().position().z, 5668.0f);
  EXPECT_EQ(looper->lastRoadIndex, 1);
}

// ---- Home screen or play, by the saved "home"

TEST_F(RunnerView, AFreshStoreOpensTheHomeScreenAndTheNextLoadPlays) {
  ng::SceneObject* managerObjects = engine().createObject("Manager");
  // Manager is assigned before the caller's step, so the view already has it when its first frame
  // switches it on or off.
  auto makeView = [&] {
    auto* v = engine().createObject("View")->addComponent<SceneViewManager>();
    v->Manager = managerObjects;
    return v;
  };
  auto* auto1 = engine().createObject("Auto")->addComponent<AutomatedBikeMovementScript>();
  SceneViewManager* first = makeView();
  step();
  EXPECT_EQ(first->showMainScreen, 1);
  // The fallback is 1 on purpose: reading 0 proves that the first view saved the value, which is
  // what sends the next load straight into play.
  EXPECT_EQ(ng::Prefs::getInt("home", 1), 0);
  EXPECT_FALSE(GlobalValues::gameStarted);
  EXPECT_FALSE(managerObjects->activeSelf());
  EXPECT_TRUE(auto1->enabled());
  // The first view must be gone at once, so that the step below runs only the second one.
  ng::destroyImmediate(&first->object());
  SceneViewManager* second = makeView();
  step();
  EXPECT_EQ(second->showMainScreen, 0);
  EXPECT_TRUE(GlobalValues::gameStarted);
  EXPECT_TRUE(GameplayOn::gameStarted);
  EXPECT_TRUE(managerObjects->activeSelf());
  EXPECT_FALSE(auto1->enabled());
}

TEST_F(RunnerView, TheRealRoadWaitsBehindTheHomeScreenButNotInAStraightPlay) {
  for (int home : {1, 0}) {
    SCOPED_TRACE(home);
    // Written on each pass before the view exists, since the view takes its choice from the saved
    // value and the previous pass may have changed it.
    ng::Prefs::setInt("home", home);
    ng::SceneObject* road = engine().createObject("ActualRoadSet");
    auto* view = engine().createObject("View")->addComponent<SceneViewManager>();
    auto* init = engine().createObject("RoadSet")->addComponent<StartingRoadsInitializer>();
    init->actualRoadSet = road;
    step();
    EXPECT_EQ(road->activeSelf(), home == 0);
    // Both passes share one engine, so the road, view and initializer are removed here; otherwise
    // the second pass would run beside those of the first.
    for (ng::SceneObject* o : {road, &view->object(), &init->object()}) ng::destroyImmediate(o);
  }
}

// Gravity is global to the physics, so one scene's -30 would carry over into the next unless a
// Single load put back the default of -9.81.
TEST_F(RunnerView, GravityWrittenByAGameEndsWithItsScene) {
  ng::Physics::setGravity({0, -30, 0});
  ASSERT_TRUE(engine().loadSceneNow("CoreTest", ng::LoadMode::Single));
  EXPECT_NEAR(ng::Physics::gravity().y, -9.81f, 1e-5f);
}

}  // namespace
