// The bike's two contact triggers on a bare race: what each tag (and name) decides, in the order the
// triggers test them; the finish place carried by the finish trigger's name; the stop zone, the finish
// area and the check point.
#include <gtest/gtest.h>

#include "content/SetHandler.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "replay/OpponentVehicle.h"
#include "rider/BodyTrigger.h"
#include "rider/FinishPoint.h"
#include "rider/PlayerVehicle.h"
#include "rider/SmoothFollow.h"
#include "rider/VehicleEffect.h"
#include "support/race_fixture.h"

namespace {

class Contacts : public ngtest::RaceTest {
 protected:
  // The base set-up comes first because it makes the bike that gets its body here. The body
  // trigger hangs under the frame that carries this body, while the camera has the follow script
  // that a finish stops. The last step lets the new components start before a test calls their
  // handlers.
  void SetUp() override {
    RaceTest::SetUp();
    // These values are static and outlive a test, so a hit or place from an earlier one would
    // otherwise show up here.
    OpponentVehicle::isPlayerGotHit = false;
    PlayerVehicle::playerRank = 0;
    camera = ng::SceneObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<ng::Camera>();
    follow = camera->addComponent<SmoothFollow>();
    frame = ng::SceneObject::create("Frame");
    frame->addComponent<ng::BoxCollider>();
    bike->body = frame->addComponent<ng::Rigidbody>();
    body = make("body trigger", "Untagged")->object().addComponent<BodyTrigger>();
    body->transform().setParent(&frame->transform());
    pickUps = make("PickUpTrigger", "Untagged")->object().addComponent<CoinManager>();
    step();
  }
  void TearDown() override {
    OpponentVehicle::isPlayerGotHit = false;
    RaceTest::TearDown();
  }
  // A trigger collider with a tag and a name, as the level authors them.
  static ng::BoxCollider* make(const std::string& name, const std::string& tag) {
    // The tests hand this collider to a handler themselves, so the decision can be read right
    // after the call, without moving the bike into it.
    ng::SceneObject* o = ng::SceneObject::create(name);
    o->setTag(tag);
    ng::BoxCollider* c = o->addComponent<ng::BoxCollider>();
    c->setTrigger(true);
    return c;
  }

  ng::SceneObject* camera = nullptr;
  ng::SceneObject* frame = nullptr;
  SmoothFollow* follow = nullptr;
  BodyTrigger* body = nullptr;
  CoinManager* pickUps = nullptr;
};

// ---------------------------------------------------------------- Finish names and places

TEST(FinishTriggerRanking, TheNameCarriesTheOpponentsCountAndThePlayersPlaceFollows) {
  // The place is the number after the prefix plus one, so OpponentWin_2 gives 3. A name without
  // the prefix means no opponent is ahead and gives 1. The overlong number stops at 1000000000,
  // and adding one still fits an int.
  struct Case {
    const char* name;
    int place;
  };
  for (Case c : {Case{"Finish", 1}, Case{"PlrFinished", 1}, Case{"OpponentWin_0", 1}, Case{"OpponentWin_1", 2},
                 Case{"OpponentWin_2", 3}, Case{"OpponentWin_3", 4},
                 // Absurd digits saturate, as level numbers do, rather than overflowing.
                 Case{"OpponentWin_99999999999999999999", 1000000001}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FinishTriggerRanking::placeFor(c.name), c.place);
  }
}

TEST_F(Contacts, FinishNamesGivePlacesAndOnlyAFirstPlaceRenamesTheTrigger) {
  // A first place renames the trigger to PlrFinished, which again reads as place 1. Behind an
  // opponent the name stays, so the count it carries isn't lost.
  struct Case {
    const char* name;
    int place;
    const char* after;
  };
  for (Case c : {Case{"Finish", 1, "PlrFinished"}, Case{"OpponentWin_0", 1, "PlrFinished"},
                 Case{"PlrFinished", 1, "PlrFinished"}, Case{"OpponentWin_2", 3, "OpponentWin_2"}}) {
    SCOPED_TRACE(c.name);
    // The finish before this changed these values. Without the reset, the next row would begin
    // with the race already over and the camera stopped.
    BodyTrigger::finish = false;
    GamePlayUIManager::WIN_STATUS = Racing;
    follow->setEnabled(true);
    ng::BoxCollider* finish = make(c.name, "Finish");
    body->onTriggerEnter(*finish);
    EXPECT_EQ(PlayerVehicle::playerRank, c.place);
    EXPECT_EQ(finish->object().name(), c.after);
    EXPECT_TRUE(BodyTrigger::finish);
    EXPECT_FALSE(follow->enabled()) << "the camera stops at the line";
    EXPECT_FALSE(BikeController::isControllable);
    step(2);
    EXPECT_EQ(hud->playerRank, c.place) << "the HUD's finish sequence took the place a frame later";
    // The destroyed trigger is gone after the step, so the next row starts without it.
    ng::destroy(&finish->object());
    step();
  }
}

TEST_F(Contacts, AnOpponentAheadThenThePlayerThenAnotherOpponent) {
  ng::BoxCollider* finish = make("Finish", "Finish");
  // The first opponent through writes its count; the player reads it and leaves the name alone.
  finish->object().setName(std::string(FinishTriggerRanking::kOpponentPrefix) + "1");
  body->onTriggerEnter(*finish);
  EXPECT_EQ(PlayerVehicle::playerRank, 2);
  EXPECT_EQ(finish->object().name(), "OpponentWin_1");
  // The next opponent writes its own count; a second pass of the player rewrites no place.
  finish->object().setName("OpponentWin_2");
  // The name now stands for place 3, yet the rank must stay 2: the first pass through the finish
  // decides.
  body->onTriggerEnter(*finish);
  EXPECT_EQ(PlayerVehicle::playerRank, 2);
  step(2);
  EXPECT_EQ(hud->playerRank, 2);
  // A second place ends the race as Ended, not as Won.
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Ended);
}

// ---------------------------------------------------------------- Body trigger decisions

TEST_F(Contacts, TheBodyTriggerCrashesOnTheGroundAndOnUntaggedThingsOnlyWhileRacing) {
  // Ground crashes the rider even before the start, untagged things only after it. Both need a
  // race still in progress and no earlier crash. World and Coin do nothing here, as those tags
  // belong to the pick-up trigger.
  struct Case {
    const char* tag;
    int winStatus;
    bool started;
    bool alreadyCrashed;
    bool crashes;
  };
  for (Case c : {Case{"Ground", Racing, false, false, true}, Case{"Ground", Racing, true, false, true},
                 Case{"Untagged", Racing, false, false, false}, Case{"Untagged", Racing, true, false, true},
                 Case{"Ground", Ended, true, false, false}, Case{"Ground", Won, true, false, false},
                 Case{"Ground", Racing, true, true, false}, Case{"World", Racing, true, false, false},
                 Case{"Coin", Racing, true, false, false}}) {
    SCOPED_TRACE(std::string(c.tag) + " status " + std::to_string(c.winStatus) + (c.started ? " started" : "") +
                 (c.alreadyCrashed ? " crashed" : ""));
    GamePlayUIManager::WIN_STATUS = c.winStatus;
    GamePlayUIManager::isGameStart = c.started;
    BikeController::crash = c.alreadyCrashed;
    ng::BoxCollider* thing = make("Thing", c.tag);
    // A new capture for each row, so that a sound logged by an earlier crash isn't counted again.
    ng::LogCapture log;
    body->onTriggerEnter(*thing);
    // The thing that was hit is renamed, which marks a crash even for rows where the crash flag
    // was already set.
    EXPECT_EQ(thing->object().name() == "deadC", c.crashes);
    EXPECT_EQ(log.contains("Sound "), c.crashes);
    if (c.crashes) {
      EXPECT_TRUE(BikeController::crash);
      EXPECT_EQ(body->transform().parent(), &camera->transform()) << "the crash sounds play at the listener";
    }
    BikeController::crash = false;
    // A crash moves the body trigger under the camera, so it goes back to the frame before the
    // next row.
    body->transform().setParent(&frame->transform());
    ng::destroy(&thing->object());
    step();
  }
}

TEST_F(Contacts, AFinishAfterACrashRunsTheCrashChecksInsteadAndDoesNothing) {
  // With the crash already set, the finish branch is passed over, and the tag Finish matches none
  // of the crash checks. So the name, the flag and the rank of 0 from the set-up stay as they
  // were.
  BikeController::crash = true;
  GamePlayUIManager::isGameStart = true;
  ng::BoxCollider* finish = make("Finish", "Finish");
  body->onTriggerEnter(*finish);
  EXPECT_FALSE(BodyTrigger::finish);
  EXPECT_EQ(finish->object().name(), "Finish");
  EXPECT_EQ(PlayerVehicle::playerRank, 0);
}

// ---------------------------------------------------------------- Pick-up trigger

TEST_F(Contacts, ACoinAndABoostPadCountOnce) {
  GamePlayUIManager::isGameStart = true;
  ng::BoxCollider* coin = make("Coin", "Coin");
  pickUps->onTriggerEnter(*coin);
  // The first contact changed the tag to ignore, so this second one finds nothing to count, even
  // though the coin object still exists.
  pickUps->onTriggerEnter(*coin);
  EXPECT_EQ(GamePlayUIManager::coinsCollected, 1);
  EXPECT_EQ(GamePlayUIManager::score, pickUps->CoinScore);
  EXPECT_EQ(coin->object().tag(), "ignore");
  EXPECT_FALSE(coin->enabled());
  // The coin flies off and is gone once its flight ends.
  ng::Handle<ng::SceneObject> flying = coin->object().handle();
  // The coin outlives its contact for the flight, so the handle is checked only after a second.
  stepSeconds(1.0f);
  EXPECT_FALSE(flying);

  ng::BoxCollider* pad = make("BoostPad", "boost");
  pickUps->onTriggerEnter(*pad);
  EXPECT_EQ(bike->flipFlag, 2) << "boosting";
  EXPECT_EQ(hud->boostValue, 5.0f);
  // Cleared by hand, so that a second boost would show as 2 again.
  bike->flipFlag = 0;
  pickUps->onTriggerEnter(*pad);
  EXPECT_EQ(bike->flipFlag, 0) << "a used pad is tagged ignore";
  EXPECT_EQ(pad->object().tag(), "ignore");
}

TEST_F(Contacts, OpponentsAlwaysAndTheLevelsWorldOnceStartedCrashWhileRacing) {
  // An opponent crashes the rider with or without a start, in either spelling of the tag; World
  // needs the start. Both count only while Racing. The hit flag goes up for opponents alone, so a
  // crash into the world leaves it false.
  struct Case {
    const char* tag;
    bool started;
    int winStatus;
    bool crashes;
    bool hit;
  };
  for (Case c : {Case{"opponent", false, Racing, true, true}, Case{"Opponent", true, Racing, true, true},
                 Case{"World", false, Racing, false, false}, Case{"World", true, Racing, true, false},
                 Case{"World", true, Ended, false, false}, Case{"opponent", true, Won, false, false},
                 Case{"Ground", true, Racing, false, false}}) {
    SCOPED_TRACE(std::string(c.tag) + (c.started ? " started" : "") + " status " + std::to_string(c.winStatus));
    // The handler reads and writes static values, so each row sets them afresh and can't inherit
    // the crash or hit of the row before.
    GamePlayUIManager::isGameStart = c.started;
    GamePlayUIManager::WIN_STATUS = c.winStatus;
    BikeController::crash = false;
    OpponentVehicle::isPlayerGotHit = false;
    ng::BoxCollider* thing = make("Thing", c.tag);
    pickUps->onTriggerEnter(*thing);
    EXPECT_EQ(BikeController::crash, c.crashes);
    EXPECT_EQ(OpponentVehicle::isPlayerGotHit, c.hit);
    ng::destroy(&thing->object());
    step();
  }
  BikeController::crash = false;
}

TEST_F(Contacts, RecycleAttributeAndRampMarkersReachTheirTargets) {
  ng::BoxCollider* marker = make("Recycle", "ChangeToLast");
  SetHandler* set = ng::SceneObject::create("Set")->addComponent<SetHandler>();
  marker->transform().setParent(&set->transform());
  pickUps->onTriggerEnter(*marker);
  EXPECT_EQ(set->changeToLastRequests, 1) << "the set is found on the marker's parents";

  ng::BoxCollider* attribute = make("Heavy", "changeAttribute");
  // The effect sits on the marker itself, unlike the set above, which is its parent. Its speed
  // goes to the bike and its mass to the bike's rigidbody, the one on the frame.
  VehicleEffect* effect = attribute->object().addComponent<VehicleEffect>();
  effect->speed = 42.0f;
  effect->mass = 80.0f;
  effect->angularDrag = 3.0f;
  pickUps->onTriggerEnter(*attribute);
  EXPECT_EQ(bike->speed, 42.0f);
  EXPECT_FLOAT_EQ(bike->body->mass(), 80.0f);

  // Cleared first, so that only the marker can have set it.
  BikeController::isOnRamp = false;
  pickUps->onTriggerEnter(*make("Ramp", "isOnRamp"));
  EXPECT_TRUE(BikeController::isOnRamp);
}

// ---------------------------------------------------------------- Stop zone, finish area, check point

TEST_F(Contacts, TheStopZoneFreezesTheBikeUntilTheRiderAcceleratesAndNeverForGood) {
  ng::BoxCollider* zone = make("Stop", "stop");
  hud->_helpText = ng::SceneObject::create("Hint")->handle();
  // The hint starts hidden, so seeing it active after the contact proves that the trigger showed
  // it.
  hud->_helpText->setActive(false);
  body->onTriggerEnter(*zone);
  // The new tag no longer matches stop, so touching the same zone again can't freeze the bike a
  // second time.
  EXPECT_EQ(zone->object().tag(), "ignore");
  EXPECT_TRUE(hud->_helpText->activeSelf());
  stepSeconds(0.3f);
  EXPECT_TRUE(bike->body->isKinematic());
  // No accelerator at the check 1 s later: the bike waits, frozen, with the hint up.
  stepSeconds(3.0f);
  EXPECT_TRUE(bike->body->isKinematic());
  EXPECT_TRUE(hud->_helpText->activeSelf());
  bike->accelerate = true;
  // Two steps are enough for the waiting routine to notice the accelerator.
  step(2);
  EXPECT_FALSE(bike->body->isKinematic()) << "released as soon as the rider accelerates";
  // The hint may stay a moment longer than the freeze, so it gets 0.3 s to go.
  stepSeconds(0.3f);
  EXPECT_FALSE(hud->_helpText->activeSelf());
}

TEST_F(Contacts, TheFinishAreaHoldsItsFlagAndTheCameraComesBackWhileTheBikeIsBehind) {
  ng::BoxCollider* area = make("FinishArea", "FinishArea");
  // The trigger rides on the frame, so this x of 100 is what it stores as the entry point in xPos.
  // The later checks measure from there.
  frame->transform().setPosition({100, 0, 0});
  FinishPoint::FinishArea = false;
  // Switched off as after a finish, so that finding it on again shows the area did it.
  follow->setEnabled(false);
  body->onTriggerEnter(*area);
  EXPECT_TRUE(FinishPoint::FinishArea);
  EXPECT_FLOAT_EQ(body->xPos, 100.0f);
  // Still within 2 m of where it came in, and racing: the camera follows again.
  stepSeconds(0.5f);
  EXPECT_TRUE(follow->enabled());
  // Leaving the area while still short of 1 m past the entry clears the flag half a second later.
  frame->transform().setPosition({100.5f, 0, 0});
  body->onTriggerExit(*area);
  // The checks at 0.3 s and 0.7 s lie either side of the half second delay.
  stepSeconds(0.3f);
  EXPECT_TRUE(FinishPoint::FinishArea);
  stepSeconds(0.4f);
  EXPECT_FALSE(FinishPoint::FinishArea);
  // Leaving it well past the entry keeps the flag.
  FinishPoint::FinishArea = true;
  // 110 is 10 m past the entry at 100, well over the 1 m limit, so the bike has really gone
  // through.
  frame->transform().setPosition({110, 0, 0});
  body->onTriggerExit(*area);
  // Waits longer than the half second delay, so that a late clearing would be seen.
  stepSeconds(0.7f);
  EXPECT_TRUE(FinishPoint::FinishArea);
}

TEST_F(Contacts, TheCheckPointPlaysItsStandOnceForTheBodyTrigger) {
  // The stand plays its default clip; without a clip the count is what can be seen.
  ng::SceneObject* stand = ng::SceneObject::create("FuelStation");
  CheckPointManager* cp = ng::SceneObject::create("CheckPoint")->addComponent<CheckPointManager>();
  cp->fuelStationStand = stand->handle();
  ng::BoxCollider* other = make("PickUpTrigger", "Untagged");
  // Leaving with another collider must not count, or the stand could play before the body trigger
  // has passed.
  cp->onTriggerExit(*other);
  EXPECT_EQ(cp->count, 0);
  ng::Collider* bodyCollider = body->getComponent<ng::Collider>();
  cp->onTriggerExit(*bodyCollider);
  // A second exit leaves the count at 1, so a bike that rolls back and passes again doesn't start
  // the stand twice.
  cp->onTriggerExit(*bodyCollider);
  EXPECT_EQ(cp->count, 1);
}

}  // namespace
