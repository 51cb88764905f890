// Opponent vehicles, their set-up, the standings and the guns on a bare race (the race fixture's bike
// and HUD) with hand-made ghosts standing in for replayed ones.
#include <gtest/gtest.h>

#include "flow/GamePlayUIManager.h"
#include "flow/LevelSelectionUImanager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/graphic.h"
#include "replay/Guns.h"
#include "replay/OpponentVehicle.h"
#include "replay/ReplayManager.h"
#include "replay/TrackTarget.h"
#include "rider/Bullet.h"
#include "rider/FollowTyrePosition.h"
#include "rider/ProjectileMoveScript.h"
#include "support/race_fixture.h"

namespace {

// The vehicle, ghost and bullet helpers build objects in this test's engine, so the pointers they
// return are good only within the test. Each test binds and steps them itself, which lets it look
// at a vehicle before it has a ghost.
class Opponents : public ngtest::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    // The rank, the names and the crowns are static and outlive an engine, so values left by an
    // earlier test would otherwise change the places and rows checked here.
    PlayerVehicle::playerRank = 0;
    TrackTarget::names.clear();
    TrackTarget::crowns.clear();
  }
  void TearDown() override {
    PlayerVehicle::playerRank = 0;
    // Cleared before the base tear-down because a test may have pointed it at a component of this
    // test's own engine.
    LevelSelectionUImanager::instance.reset();
    RaceTest::TearDown();
  }
  // A vehicle with a box and an exhaust and boost of its own, not yet bound to a ghost.
  OpponentVehicle* vehicle(int k) {
    ng::SceneObject* o = engine().createObject("Opp" + std::to_string(k));
    o->setTag("opponent");
    o->addComponent<ng::BoxCollider>();
    auto* v = o->addComponent<OpponentVehicle>();
    v->characterNum = k;
    ng::SceneObject* boost = engine().createObject("Boost");
    v->boostEffRef = boost;
    auto* ex = engine().createObject("Exhaust")->addComponent<ng::ParticleSystem>();
    v->particleEffRef = ex;
    return v;
  }
  ng::Transform* ghost(ng::Vec3 at) {
    ng::SceneObject* g = engine().createObject("Ghost");
    g->transform().setPosition(at);
    return &g->transform();
  }
  // Every bullet carries the same tag and component; the flag alone tells a player's shot from an
  // opponent's.
  ng::SceneObject* bullet(bool fromPlayer) {
    ng::SceneObject* b = engine().createObject("Bullet");
    b->setTag("Bullet");
    b->addComponent<Bullet>()->shootedFromPlayer = fromPlayer;
    return b;
  }
};

TEST_F(Opponents, WithoutAGhostTheVehicleIsParkedAndThenFollowsAtTheFrameTimesFactor) {
  OpponentVehicle* v = vehicle(1);
  step();
  EXPECT_EQ(v->transform().position(), (ng::Vec3{-500, -500, -500}));
  EXPECT_FALSE(v->setUpDone);
  ng::Transform* g = ghost({10, 0, 2});
  v->SetTarget(g);
  step();
  EXPECT_TRUE(v->setUpDone);
  EXPECT_NEAR(v->transform().position().x, 10, 1e-4) << "the set-up puts it on the ghost";
  // Factor 25 x dt: 0.05 s snaps onto the ghost, 0.01 s closes a quarter of the gap.
  struct Case {
    float dt, expected;
  };
  // With 0.05 s the factor is 1.25 and has to be held at 1, or the vehicle would overshoot to
  // 22.5; with 0.01 s it is 0.25, and 10 + 0.25 x 10 = 12.5.
  for (Case c : {Case{0.05f, 20}, Case{0.01f, 12.5f}}) {
    // Both positions are set again for each case, since the step of the case before has moved the
    // vehicle.
    v->transform().setPosition({10, 0, 2});
    g->setPosition({20, 0, 2});
    // A frame lasts one over the target rate, so this scale makes its scaled time dt: at a rate of
    // 60, 0.05 s needs a scale of 3.
    ng::Time::setTimeScale(c.dt * static_cast<float>(ng::Time::targetFrameRate()));
    step();
    EXPECT_NEAR(v->transform().position().x, c.expected, 0.05f) << c.dt;
  }
  // The scale is global and would carry on into whatever runs next.
  ng::Time::setTimeScale(1);
}

TEST_F(Opponents, BoostFlagsOfTheEffectsChannel) {
  OpponentVehicle* v = vehicle(1);
  struct Case {
    float in, out;
    bool shown;
  };
  // Starts hidden so that the first case proves the switch-on. The cases share one vehicle and
  // their order matters: 1 is a request that becomes 2 once shown, 0 one that becomes -1 once
  // hidden, and 2 and -1 leave things as they are.
  v->boostEffRef->setActive(false);
  for (Case c : {Case{1, 2, true}, Case{2, 2, true}, Case{0, -1, false}, Case{-1, -1, false}, Case{1, 2, true}}) {
    v->boostEffValue = c.in;
    v->boostStep();
    EXPECT_EQ(v->boostEffValue, c.out) << c.in;
    EXPECT_EQ(v->boostEffRef->activeSelf(), c.shown) << c.in;
  }
}

TEST_F(Opponents, FinishNamesAndRanks) {
  OpponentVehicle* a = vehicle(1);
  OpponentVehicle* b = vehicle(2);
  OpponentVehicle* c = vehicle(3);
  ng::SceneObject* finish = engine().createObject("Finish");
  finish->setTag("Finish");
  auto* fc = finish->addComponent<ng::BoxCollider>();
  a->HandleTrigger(*fc);
  EXPECT_EQ(finish->name(), "OpponentWin_1");
  EXPECT_EQ(a->myRank, 1);
  // Sets the scene as if the player had just come in second: the rank and the name on the finish
  // object agree, and the next opponent has to take place 3.
  PlayerVehicle::playerRank = 2;
  finish->setName("PlrFinished_2");
  b->HandleTrigger(*fc);
  EXPECT_EQ(finish->name(), "PlrFinished_2") << "the player's mark stays";
  EXPECT_EQ(OpponentVehicle::plrReachedFlag, 1);
  EXPECT_EQ(b->myRank, 3);
  // Entered through the trigger: the vehicle can no longer be damaged.
  c->onTriggerEnter(*fc);
  EXPECT_TRUE(c->isOppReached);
  EXPECT_EQ(c->flag, 1);
}

TEST_F(Opponents, TheFifthPlayerBulletDestroysAndStopsTheGhostOnce) {
  OpponentVehicle* v = vehicle(2);
  v->SetTarget(ghost({40, 0, 3}));
  step();
  bike->isInPlayScene = true;
  auto* ls = engine().createObject("Overlay")->addComponent<LevelSelectionUImanager>();
  // Set by hand so that the destruction has an overlay to write its miles text to; TearDown clears
  // it again.
  LevelSelectionUImanager::instance = ls;
  ng::LogCapture log;
  for (int i = 0; i < 3; ++i) v->TakeBullet(*bullet(false));
  EXPECT_EQ(v->opponentHealth, 100) << "opponents' bullets do no damage";
  // Each player bullet takes 20 from 100, so four leave 20 and the vehicle still rides; the fifth
  // is the one that destroys it.
  for (int i = 1; i <= 4; ++i) v->TakeBullet(*bullet(true));
  EXPECT_EQ(v->opponentHealth, 20);
  EXPECT_FALSE(v->isFullyDamaged);
  v->TakeBullet(*bullet(true));
  EXPECT_TRUE(v->isFullyDamaged);
  EXPECT_FALSE(v->object().activeSelf());
  EXPECT_EQ(log.count("died at"), 1);
  for (int i = 0; i < 15; ++i) v->TakeBullet(*bullet(true));
  EXPECT_EQ(log.count("died at"), 1) << "bullets after the destruction do nothing";
  // The destroyed vehicle is number 2, and its distance text is found in entry 2.
  EXPECT_FALSE(ls->milesAtWin[2].empty());
}

// The label is a tenth of the distance with the fraction dropped: 35 gives 3 and 15 gives 1. A
// bike that is ahead by 10 also reads 1, so no minus sign reaches the label. The standings'
// version takes two positions and may show 0.
TEST(OpponentLabels, MilesForTheDistanceAheadOfTheBike) {
  EXPECT_EQ(OpponentVehicle::milesText(35), "3 MILES");
  EXPECT_EQ(OpponentVehicle::milesText(15), "1 MILES");
  EXPECT_EQ(OpponentVehicle::milesText(-10), "1 MILES");
  EXPECT_EQ(OpponentVehicle::milesText(200), "20 MILES");
  EXPECT_EQ(TrackTarget::milesText(45, 0), "4 MILES");
  EXPECT_EQ(TrackTarget::milesText(5, 0), "0 MILES");
}

// The result lists slots from the largest key down, and among equal keys the higher slot comes
// first. The player holds slot 3, so a three-way tie at 80 gives 3, 2, 1 and the 50 of slot 0
// comes last.
TEST(Standings, SortOrderPutsThePlayerFirstAmongEqualKeys) {
  const auto order = TrackTarget::sortedIndices({50, 80, 80, 80});
  EXPECT_EQ(order, (std::array<int, 4>{3, 2, 1, 0}));
}

TEST_F(Opponents, TheLeaderboardRowsAndTheCrownFollowTheKeys) {
  TrackTarget::setName(0, "A");
  TrackTarget::setName(1, "B");
  TrackTarget::setName(2, "C");
  TrackTarget::setName(3, "You");
  auto* tt = engine().createObject("Standings")->addComponent<TrackTarget>();
  for (int r = 0; r < 4; ++r) tt->namesText.push_back(engine().createObject("Row")->addComponent<ng::Text>());
  auto* crown = engine().createObject("Crown")->addComponent<FollowTargetCrown>();
  ng::Transform* carriers[4];
  for (int i = 0; i < 4; ++i) carriers[i] = ghost({static_cast<float>(i), 0, 0});
  // Arrivals out of order (the player first, then opponent 3, 2, 1) still fill their own slots.
  for (int i = 3; i >= 0; --i) TrackTarget::setCrown(i, carriers[i]);
  // Slots 1 to 3 tie, so the rows read You, C, B, A and the crown goes to the carrier of slot 3.
  tt->posX = {50, 80, 80, 80};
  tt->SortOrder();
  EXPECT_EQ(tt->namesText[0]->text, "You");
  EXPECT_EQ(tt->namesText[1]->text, "C");
  EXPECT_EQ(tt->namesText[3]->text, "A");
  EXPECT_EQ(crown->target.get(), carriers[3]);
  tt->posX = {90, 80, 70, 60};
  tt->SortOrder();
  EXPECT_EQ(crown->target.get(), carriers[0]);
  // An empty slot hides the crown: nothing to follow.
  TrackTarget::crowns[0].reset();
  tt->SortOrder();
  EXPECT_EQ(crown->target.get(), nullptr);
}

// The part moves towards negative x on either side: a positive position is divided by the factor,
// 0.7 / 1.4 = 0.5, and a negative one is multiplied, -0.7 x 1.4 = -0.98.
TEST(Guns, RecoilFromTheRestPosition) {
  EXPECT_NEAR(recoilX(0.7f, 0.7f, 1.4f), 0.5f, 1e-6);
  EXPECT_NEAR(recoilX(-0.7f, -0.7f, 1.4f), -0.98f, 1e-6);
}

TEST_F(Opponents, AGunPartRecoilsAndIsBackAfterTheReload) {
  auto* gun = engine().createObject("Gun")->addComponent<ResetGunTransform>();
  ng::SceneObject* trig = engine().createObject("Trigger");
  // The parent is set first because the local position below is measured from it.
  trig->transform().setParent(&gun->transform());
  trig->transform().setLocalPosition({0.7f, 0.1f, 0});
  gun->gunTrigger = &trig->transform();
  step();
  gun->ShakeGunTrigger();
  EXPECT_NEAR(trig->transform().localPosition().x, 0.5f, 1e-5);
  stepSeconds(0.12f);
  EXPECT_NEAR(trig->transform().localPosition().x, 0.7f, 1e-5);
  gun->GunFiringCalculation();
  EXPECT_NEAR(gun->fireRate, 0.26f, 1e-6);
}

// The spread is the missing accuracy as a fraction, (100 - 80) / 100 = 0.2 either way on y and z,
// and nothing on x. The offset varies from call to call, so many draws are checked against the
// bounds.
TEST(Guns, AccuracyOffsets) {
  EXPECT_EQ(ProjectileMoveScript::accuracyOffset(100), ng::Vec3{});
  for (int i = 0; i < 200; ++i) {
    const ng::Vec3 o = ProjectileMoveScript::accuracyOffset(80);
    EXPECT_EQ(o.x, 0);
    EXPECT_LE(std::abs(o.y), 0.2f + 1e-6f);
    EXPECT_LE(std::abs(o.z), 0.2f + 1e-6f);
  }
}

TEST_F(Opponents, ShootingFirstVolleyAfterTheStayThenOnePerFireRateOfRealTime) {
  OpponentVehicle* v = vehicle(1);
  auto* gun = engine().createObject("Gun")->addComponent<ResetGunTransform>();
  v->gunTransform.push_back(gun);
  ng::SceneObject* zoneObj = engine().createObject("Zone");
  zoneObj->setTag("ShootOpponent");
  zoneObj->transform().setParent(&v->transform());
  auto* zone = zoneObj->addComponent<OpponentShooting>();
  v->shootOutOfCamera = true;
  step();
  bike->isInPlayScene = true;
  int shots = 0;
  // The clock is passed in by hand, which keeps the real time of each volley exact and apart from
  // the engine's own frames.
  double now = 100;
  // Frame time 0.05 s of scaled time at scale 0.5: real time advances 0.1 s per frame.
  for (int f = 0; f < 10; ++f) {
    const bool before = gun->isShooting;
    zone->stayStep(0.05f, now);
    // A volley shows either as the gun starting to shoot or, when it is already shooting, as the
    // last volley time being set to this frame's clock.
    if (gun->isShooting && (!before || zone->lastInterval == now)) ++shots;
    now += 0.1;
  }
  EXPECT_TRUE(zone->isInColliding);
  // The stay takes 6 frames (0.3 s > 0.25 s), then volleys every 0.26 s of real time (3 frames).
  EXPECT_EQ(shots, 2);
  zone->exitStep();
  // Leaving also empties the stay timer, so coming back means waiting the full stay again.
  EXPECT_FALSE(gun->isShooting);
  EXPECT_EQ(zone->timer, 0);
}

}  // namespace

// The ghost look fades in by max / (duration x 60) a frame and ends blended at full opacity; a fade-out
// runs down to the minimum unless the opponent is marked first; other values and a wrecked opponent
// (health below 0) change nothing.
TEST_F(Opponents, TheGhostLookFadesInAndOutAndAMarkEndsAFadeOut) {
  OpponentVehicle* v = vehicle(1);
  auto look = ng::Material::create();
  v->AddToList(look);
  step();

  v->alphaValue = 0.4f;
  // Any value but 0 would do here; it makes the reset at the end of the fade-in visible.
  v->collisionFlag = 5;
  v->startRoutine(v->HandleTransparent(1));
  step(10);
  EXPECT_GT(v->alphaValue, 0.5f);
  EXPECT_LT(v->alphaValue, 0.65f);
  EXPECT_FLOAT_EQ(look->color().a, v->alphaValue);
  // Fifty frames in all are more than the fade needs, so the exact 1 below also shows that it does
  // not run past full opacity.
  step(40);
  EXPECT_FLOAT_EQ(v->alphaValue, 1.0f);
  EXPECT_FLOAT_EQ(look->color().a, 1.0f);
  EXPECT_EQ(look->getFloat("_Mode"), 0.0f);
  EXPECT_EQ(look->renderQueue(), 3000);
  EXPECT_TRUE(look->isKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(v->collisionFlag, 0);

  v->startRoutine(v->HandleTransparent(0));
  step(60);
  EXPECT_LE(v->alphaValue, 0.4f);
  EXPECT_GT(v->alphaValue, 0.38f) << "the fade-out stops at the minimum";
  EXPECT_EQ(look->getFloat("_Mode"), 3.0f);
  EXPECT_FLOAT_EQ(look->color().a, v->alphaValue);

  v->alphaValue = 1.0f;
  v->startRoutine(v->HandleTransparent(0));
  // The mark is set 0.1 s into the fade-out, long before the minimum is reached, so the opacity
  // freezes partway.
  v->startRoutine(v->ResetOpponentTag(v, 0.1f));
  stepSeconds(0.15f);
  EXPECT_EQ(v->collisionFlag, -2);
  const float held = v->alphaValue;
  EXPECT_GT(held, 0.8f);
  step(60);
  EXPECT_FLOAT_EQ(v->alphaValue, held) << "the mark ended the fade-out";

  struct Case {
    float isOpaque;
    int health;
  };
  for (Case c : {Case{0.5f, 100}, Case{2, 100}, Case{1, -1}, Case{0, -1}}) {
    SCOPED_TRACE(c.isOpaque);
    // The mark left at -2 would end a fade-out by itself; clearing it leaves the value passed in
    // or the health as the only reason for nothing to change.
    v->collisionFlag = 0;
    // Lies between the minimum and full opacity, so a fade in either direction would show.
    v->alphaValue = 0.7f;
    v->opponentHealth = c.health;
    v->startRoutine(v->HandleTransparent(c.isOpaque));
    step(5);
    EXPECT_FLOAT_EQ(v->alphaValue, 0.7f);
  }
}

TEST_F(Opponents, EachTrackGivesTheNextTyreMarkFollowerItsTarget) {
  OpponentVehicle* v = vehicle(1);
  ng::SceneObject* front = engine().createObject("FrontMark");
  ng::SceneObject* rear = engine().createObject("RearMark");
  auto* frontFollow = front->addComponent<FollowTyrePosition>();
  auto* rearFollow = rear->addComponent<FollowTyrePosition>();
  v->traxs = {front, rear};
  ng::SceneObject* wheel = engine().createObject("Wheel");
  auto* r = wheel->addComponent<ng::MeshRenderer>();
  auto paint = ng::Material::create();
  r->setSharedMaterial(paint);
  ng::SceneObject* axle = engine().createObject("Axle");
  // The running count picks the follower, so the order of calls decides which mark follows what:
  // the first goes to the front, the second to the rear, and the third is past the end of the
  // list.
  v->SetTrax(wheel);
  v->SetTrax(axle);
  v->SetTrax(wheel);
  EXPECT_EQ(frontFollow->target.get(), &wheel->transform());
  EXPECT_EQ(rearFollow->target.get(), &axle->transform());
  EXPECT_EQ(v->count, 3) << "a third track finds no follower and still counts";
  EXPECT_EQ(v->transparentMaterial, paint) << "a target without a renderer keeps the last material";
  wheel->transform().setPosition({4, 1, 0});
  step();
  EXPECT_NEAR(front->transform().position().x, 4.0f, 1e-5f);
}
