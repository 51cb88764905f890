// The riders' clip set-up and lean: the shared set-up on a small fixture model, the frame step of the
// player's, the replayed and the opponents' riders, the input-axis variant and the shipped riders.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animation.h"
#include "platform/core/assets.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "rider/AnimationHandler.h"
#include "support/engine_fixture.h"

namespace ngtest {
ng::SceneObject* makePedalBike(ng::Engine& engine);
void setPedals(ng::SceneObject* bike, bool accelerate, bool brake);
AnimationHandler* addOpponentRider(ng::SceneObject* o, bool leftRight);
void stopOpponentRider(AnimationHandler* h);
void helpScreenOffForOpponentRider(AnimationHandler* h);
namespace {

// A lean state's normalised time as its handler set it: the state then runs one frame (1/60 s of a
// one-second clip) before anyone reads it.
constexpr float kOneFrame = 1.0f / 60.0f + 1e-4f;

std::shared_ptr<ng::AnimationClip> clip(const std::string& name, float to) {
  std::string error;
  auto c = ng::AnimationClip::parse(R"({"name": ")" + name + R"(", "curves": [
      {"path": "Torso", "property": "localRotation.z", "keys": [[0, 0], [1, )" + std::to_string(to) + "]]}]}",
                                    "test", error);
  EXPECT_TRUE(c) << error;
  return c;
}

// A rider model: the animation with RIDING, LEFT, RIGHT (and STANDING when asked), a torso to move.
ng::SceneObject* model(ng::SceneObject* parent, bool standing) {
  ng::SceneObject* o = ng::SceneObject::create("Rider");
  if (parent) o->transform().setParent(&parent->transform());
  ng::SceneObject::create("Torso")->transform().setParent(&o->transform());
  auto* anim = o->addComponent<ng::Animation>();
  anim->playAutomatically = false;
  anim->addClip(clip("RIDING", 10));
  anim->addClip(clip("LEFT", 20));
  anim->addClip(clip("RIGHT", -30));
  if (standing) anim->addClip(clip("STANDING", 5));
  return o;
}

enum class Kind { player, replay, opponent, axis };

void addHandler(ng::SceneObject* o, Kind kind, bool leftRight) {
  switch (kind) {
    case Kind::player: {
      auto* h = o->addComponent<PlayerAnimationHandler>();
      h->leftRightAnimation = leftRight;
      h->SetAnimation();  // the wake ran before the field was set, as a scene's values would be
      break;
    }
    case Kind::replay: {
      auto* h = o->addComponent<ReplayPlayerAnimationHandler>();
      h->leftRightAnimation = leftRight;
      h->SetAnimation();
      break;
    }
    case Kind::opponent: addOpponentRider(o, leftRight); break;
    case Kind::axis: o->addComponent<AnimationHandling>()->leftRightAnimation = leftRight; break;
  }
}

using RiderAnimationTest = EngineTest;

TEST_F(RiderAnimationTest, SetUpGivesLeanStatesTheirLayerAndPlaysStandingOnlyWhereTheModelHasIt) {
  struct Case {
    Kind kind;
    bool standing, leftRight;
    int layer;
  } cases[] = {
      {Kind::player, true, true, 11},   {Kind::player, false, true, 11},  {Kind::player, true, false, 11},
      {Kind::replay, true, true, 11},   {Kind::opponent, false, true, 11}, {Kind::opponent, true, false, 11},
      {Kind::axis, false, true, 10},    {Kind::axis, false, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " standing " << c.standing << " lean " << c.leftRight);
    ng::SceneObject* o = model(nullptr, c.standing);
    addHandler(o, c.kind, c.leftRight);
    auto* anim = o->getComponent<ng::Animation>();
    // The set-up plays STANDING at once; the player's rider then swaps it for RIDING on its first frame.
    if (c.kind != Kind::axis) EXPECT_EQ(anim->isPlaying("STANDING"), c.standing);
    step();
    for (const char* lean : {"LEFT", "RIGHT"}) {
      ng::AnimationState* s = anim->state(lean);
      if (c.leftRight) {
        EXPECT_EQ(s->layer, c.layer);
        EXPECT_EQ(s->blendMode, ng::AnimationBlendMode::additive);
        EXPECT_EQ(s->wrapMode, ng::WrapMode::clampForever);
        EXPECT_TRUE(s->enabled);
        EXPECT_EQ(s->weight, 10.0f);
      } else {
        EXPECT_EQ(s->layer, 0);
        EXPECT_EQ(s->blendMode, ng::AnimationBlendMode::blend);
        EXPECT_FALSE(s->enabled);
        EXPECT_EQ(s->weight, 0.0f);
      }
    }
    EXPECT_EQ(anim->state("RIDING")->wrapMode, ng::WrapMode::loop);
    if (c.kind == Kind::replay || c.kind == Kind::opponent) EXPECT_EQ(anim->isPlaying("STANDING"), c.standing);
    // Only the player's rider and the input-axis variant start RIDING themselves.
    EXPECT_EQ(anim->isPlaying("RIDING"), c.kind == Kind::player || c.kind == Kind::axis);
    if (c.kind == Kind::axis) EXPECT_FLOAT_EQ(anim->state("RIDING")->speed, 0.25f);
    ng::destroy(o);
    step();
  }
}

TEST_F(RiderAnimationTest, ThePlayersRiderLeansForwardOnTheThrottleAndBackOnTheBrake) {
  ng::SceneObject* bike = makePedalBike(engine());
  step();
  ng::SceneObject* rider = model(bike, false);
  addHandler(rider, Kind::player, true);
  auto* h = rider->getComponent<PlayerAnimationHandler>();
  auto* anim = rider->getComponent<ng::Animation>();
  step();
  // Nothing pressed: the riding clip stands still and nothing leans.
  EXPECT_EQ(h->inputSteer, 0.0f);
  EXPECT_EQ(anim->state("RIDING")->speed, 0.0f);
  struct Case {
    bool accelerate, brake;
    float steer;
  } cases[] = {{true, false, 1}, {false, false, 0}, {false, true, -1}, {true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "accelerate " << c.accelerate << " brake " << c.brake);
    setPedals(bike, c.accelerate, c.brake);
    step();
    // It moves toward the pedals' value, not at once.
    EXPECT_LT(std::abs(h->inputSteer - c.steer), 2.0f);
    if (c.steer != 0) EXPECT_NE(h->inputSteer, c.steer);
    stepSeconds(1.0f);
    setPedals(bike, c.accelerate, c.brake);
    step();
    EXPECT_FLOAT_EQ(h->inputSteer, c.steer);
    EXPECT_FLOAT_EQ(anim->state("RIDING")->speed, c.steer);
    EXPECT_NEAR(anim->state("LEFT")->normalizedTime(), -c.steer, kOneFrame);
    EXPECT_NEAR(anim->state("RIGHT")->normalizedTime(), c.steer, kOneFrame);
  }
  // On the throttle the torso carries the forward lean (RIGHT's end pose, shared with LEFT's start).
  setPedals(bike, true, false);
  stepSeconds(1.0f);
  EXPECT_LT(rider->transform().child(0)->localEulerAngles().z - 360.0f * (rider->transform().child(0)->localEulerAngles().z > 180), -5.0f);
}

TEST_F(RiderAnimationTest, ReplayedAndOpponentRidersTakeTheValuesTheContentGives) {
  ng::SceneObject* replayed = model(nullptr, false);
  addHandler(replayed, Kind::replay, true);
  auto* r = replayed->getComponent<ReplayPlayerAnimationHandler>();
  r->ridingAnimationValues = 0.7f;
  r->leanFrontBackValues = 0.4f;
  ng::SceneObject* opp = model(nullptr, false);
  addHandler(opp, Kind::opponent, true);
  auto* o = opp->getComponent<AnimationHandler>();
  o->leanFrontBackValues = -0.3f;
  ng::SceneObject* still = model(nullptr, false);
  addHandler(still, Kind::opponent, false);
  still->getComponent<AnimationHandler>()->leanFrontBackValues = 0.9f;
  step(2);

  auto* ra = replayed->getComponent<ng::Animation>();
  EXPECT_FLOAT_EQ(ra->state("RIDING")->speed, 0.7f);
  EXPECT_FLOAT_EQ(r->inputSteer, 0.4f);
  EXPECT_NEAR(ra->state("LEFT")->normalizedTime(), -0.4f, kOneFrame);
  EXPECT_NEAR(ra->state("RIGHT")->normalizedTime(), 0.4f, kOneFrame);
  auto* oa = opp->getComponent<ng::Animation>();
  EXPECT_FLOAT_EQ(o->inputSteer, -0.3f);
  EXPECT_NEAR(oa->state("LEFT")->normalizedTime(), 0.3f, kOneFrame);
  EXPECT_NEAR(oa->state("RIGHT")->normalizedTime(), -0.3f, kOneFrame);
  EXPECT_EQ(still->getComponent<AnimationHandler>()->inputSteer, 0.0f);
  EXPECT_FALSE(still->getComponent<ng::Animation>()->state("RIGHT")->enabled);
  // The opponent's stop and help-screen calls set the riding speed.
  stopOpponentRider(o);
  EXPECT_EQ(oa->state("RIDING")->speed, 0.0f);
  helpScreenOffForOpponentRider(o);
  EXPECT_EQ(oa->state("RIDING")->speed, 1.0f);
}

TEST_F(RiderAnimationTest, TheInputAxisVariantLeansWithTheArrowKeys) {
  ng::SceneObject* o = model(nullptr, false);
  addHandler(o, Kind::axis, true);
  auto* h = o->getComponent<AnimationHandling>();
  auto* anim = o->getComponent<ng::Animation>();
  step();
  ng::Input::injectKey(ng::KeyCode::Right, true);
  stepSeconds(1.0f);
  EXPECT_NEAR(h->inputSteer, 1.0f, 1e-3f);
  EXPECT_NEAR(anim->state("RIGHT")->normalizedTime(), h->inputSteer, kOneFrame);
  EXPECT_NEAR(anim->state("LEFT")->normalizedTime(), -h->inputSteer, kOneFrame);
  ng::Input::injectKey(ng::KeyCode::Right, false);
  ng::Input::injectKey(ng::KeyCode::Left, true);
  stepSeconds(1.0f);
  EXPECT_NEAR(h->inputSteer, -1.0f, 1e-3f);
  ng::Input::injectKey(ng::KeyCode::Left, false);
  step();
}

TEST_F(RiderAnimationTest, TheShippedRidersCarryTheRidingAndLeanClips) {
  // The race riders have a standing pose, played as they wake until the riding clip takes over on the
  // first frame; the opponents' riders have none (it would hold them standing, as nothing of theirs
  // plays the riding clip once it has been replaced).
  struct Case {
    const char* path;
    bool standing;
  } cases[] = {{"templates/RaceBike.json", true},     {"templates/RaceRider2.json", true},
               {"templates/RaceRider3.json", true},   {"templates/RaceRider4.json", true},
               {"templates/RaceRider5.json", true},   {"templates/RaceRider6.json", true},
               {"templates/OpponentBike1.json", false}, {"templates/OpponentBike2.json", false},
               {"templates/OpponentBike3.json", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ng::SceneObject* root = ng::instantiate(ng::Assets::load<ng::Template>(c.path));
    ASSERT_NE(root, nullptr);
    auto* handler = root->getComponentInChildren<AnimationHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->leftRightAnimation);
    ng::Animation* anim = handler->anim.get();
    ASSERT_NE(anim, nullptr);
    for (const char* name : {"RIDING", "LEFT", "RIGHT"}) EXPECT_TRUE(anim->has(name)) << name;
    EXPECT_NE(handler->leanLeft, nullptr);
    EXPECT_NE(handler->leanRight, nullptr);
    EXPECT_EQ(anim->has("STANDING"), c.standing);
    EXPECT_EQ(anim->isPlaying("STANDING"), c.standing);
    // Every bone the standing pose moves is on the model.
    if (const ng::AnimationState* s = anim->state("STANDING"))
      for (const std::string& p : s->clip()->paths()) EXPECT_NE(anim->transform().find(p), nullptr) << p;
    step();
    if (c.standing) EXPECT_TRUE(anim->isPlaying("RIDING"));
    EXPECT_FALSE(anim->isPlaying("STANDING"));
    ng::destroy(root);
    step();
  }
}

// The runner rider's celebration moves the parts of the body under "PlayerMainBody".
TEST_F(RiderAnimationTest, TheCelebrationClipMovesTheRunnerRidersBody) {
  std::string error;
  auto take = ng::Assets::tryLoad<ng::AnimationClip>("anim/rider_take_001.json", error);
  ASSERT_TRUE(take) << error;
  EXPECT_EQ(take->name, "Take 001");
  ng::SceneObject* root = ng::instantiate(ng::Assets::load<ng::Template>("templates/RunnerRider1.json"));
  ASSERT_NE(root, nullptr);
  ng::Transform* body = root->transform().find("BikeRotate/PlayerMainBody");
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(take->paths().empty());
  for (const std::string& p : take->paths()) EXPECT_NE(body->find(p), nullptr) << p;
}

}  // namespace
}  // namespace ngtest
