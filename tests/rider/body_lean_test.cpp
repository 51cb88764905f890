// The runner bike's lean family (which parts turn to which pose for a drift left, right, none, and in
// the air) and the wheelie prototype's hit: the loose rider thrown with five times the speed at the hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/math/quat.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "rider/BodyLean.h"
#include "rider/MovementController.h"
#include "rider/RunnerSensors.h"
#include "support/engine_fixture.h"

namespace {

float angleBetween(ng::Quat a, ng::Quat b) {
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::fmin(1.0f, d)) * 57.29578f;
}

class BodyLean : public ngtest::EngineTest {
 protected:
  void TearDown() override {
    CharacterCollision::isCharacterHit = false;
    EngineTest::TearDown();
  }

  // The runner rider only as the ground flag the lean reads: its own step stays off.
  MovementController* makeRunner(bool grounded) {
    ng::SceneObject* o = engine().createObject("Runner");
    auto* m = o->addComponent<MovementController>();
    m->setEnabled(false);
    m->isGrounded = grounded;
    return m;
  }
  // The body whose x velocity picks the lean; gravity off so it keeps it.
  ng::Rigidbody* makePlayer(float vx) {
    ng::SceneObject* o = engine().createObject("Player");
    auto* r = o->addComponent<ng::Rigidbody>();
    r->setUseGravity(false);
    o->addComponent<ng::SphereCollider>();
    r->setVelocity({vx, 0, 0});
    return r;
  }
};

enum class Kind { bike, tri, car, roll, body };

// Adds the component with its parts: front tyre and handlebar (or the car's two front tyres).
LeanBody* addLean(ng::SceneObject* body, Kind k, ng::SceneObject* partA, ng::SceneObject* partB) {
  switch (k) {
    case Kind::bike: {
      auto* c = body->addComponent<BikeBodyMovement>();
      c->frontTyre = partA;
      c->frontHandle = partB;
      return c;
    }
    case Kind::tri: {
      auto* c = body->addComponent<TriBikeBodyMovement>();
      c->frontTyre = partA;
      c->frontHandle = partB;
      return c;
    }
    case Kind::car: {
      auto* c = body->addComponent<CarBodyMovement>();
      c->FLTyre = partA;
      c->FRTyre = partB;
      return c;
    }
    case Kind::roll: return body->addComponent<bodyController2>();
    case Kind::body: return body->addComponent<Bodymovement>();
  }
  return nullptr;
}

constexpr float kStart = 555;  // a pose none of the targets has: untouched parts keep it
const ng::Vec3 kStartPose{0, 0, 7};

TEST_F(BodyLean, EachVariantTurnsItsOwnPartsForTheDriftAndStopsInTheAir) {
  constexpr float t = 20;
  struct Case {
    Kind kind;
    float vx;
    bool grounded;
    // Expected rotations (Euler degrees); a component of kStart means "left where it was".
    ng::Vec3 body, partA, partB;
  } cases[] = {
      {Kind::bike, 0.6f, true, {t, -90, 0}, {0, t, 0}, {0, t, 0}},
      {Kind::bike, -0.6f, true, {-t, -90, 0}, {0, -t, 0}, {0, -t, 0}},
      {Kind::bike, 0.2f, true, {0, -90, 0}, {0, 0, 0}, {0, 0, 0}},
      {Kind::bike, 0.6f, false, {kStart, 0, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::tri, 0.6f, true, {kStart, 0, 0}, {0, t, 0}, {0, t, 0}},
      {Kind::tri, -0.6f, true, {kStart, 0, 0}, {0, -t, 0}, {0, -t, 0}},
      {Kind::tri, 0.2f, true, {0, -90, 0}, {0, 0, 0}, {0, 0, 0}},
      {Kind::tri, -0.6f, false, {kStart, 0, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::car, 0.6f, true, {kStart, 0, 0}, {0, t, 0}, {0, t, 0}},
      {Kind::car, -0.6f, true, {kStart, 0, 0}, {0, -t, 0}, {0, -t, 0}},
      {Kind::car, 0.2f, true, {kStart, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {Kind::roll, 0.6f, true, {0, 0, -t}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::roll, -0.6f, true, {0, 0, t}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::roll, 0.2f, true, {0, 0, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::roll, 0.6f, false, {kStart, 0, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::body, 0.6f, true, {t, -90, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::body, -0.6f, true, {-t, -90, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
      {Kind::body, 0.2f, true, {0, -90, 0}, {kStart, 0, 0}, {kStart, 0, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n++));
    startEngine();
    makeRunner(c.grounded);
    ng::Rigidbody* player = makePlayer(c.vx);
    ng::SceneObject* body = engine().createObject("Body");
    ng::SceneObject* a = engine().createObject("PartA");
    ng::SceneObject* b = engine().createObject("PartB");
    for (ng::SceneObject* o : {body, a, b}) o->transform().setEulerAngles(kStartPose);
    LeanBody* lean = addLean(body, c.kind, a, b);
    lean->player = player;
    // A tween already running on the body: in the air it must stop where it is.
    if (!c.grounded) ng::Tween::rotateTo(body, ng::Vec3{0, 90, 0}, 5.0f);
    stepSeconds(2.0f);
    EXPECT_EQ(lean->lastDecision, !c.grounded ? 2 : c.vx > 0.5f ? 1 : c.vx < -0.5f ? -1 : 0);
    auto expectPose = [](ng::SceneObject* o, ng::Vec3 e, const char* what) {
      const ng::Vec3 want = e.x == kStart ? kStartPose : e;
      EXPECT_LT(angleBetween(o->transform().rotation(), ng::Quat::euler(want)), 0.5f) << what;
    };
    expectPose(body, c.body, "body");
    expectPose(a, c.partA, "part A");
    expectPose(b, c.partB, "part B");
    if (!c.grounded) EXPECT_EQ(ng::Tween::count(body), 0);
  }
}

TEST_F(BodyLean, AHitThrowsTheLooseRiderWithFiveTimesTheSpeedAndEndsTheRide) {
  ng::SceneObject* character = engine().createObject("Character");
  ng::SceneObject* dummy = engine().createObject("Dummy");
  ng::SceneObject* limb = engine().createObject("Limb");
  limb->transform().setParent(&dummy->transform());
  auto* rag = limb->addComponent<ng::Rigidbody>();
  rag->setUseGravity(false);
  limb->addComponent<ng::SphereCollider>();
  dummy->setActive(false);
  ng::SceneObject* bikeModel = engine().createObject("BikeModel");
  ng::SceneObject* self = engine().createObject("Rider");
  auto* rig = self->addComponent<ng::Rigidbody>();
  rig->setUseGravity(false);
  self->addComponent<ng::SphereCollider>();
  auto* bc = self->addComponent<BodyController>();
  bc->character = character;
  bc->dummy = dummy;
  bc->bike = bikeModel;
  step();
  EXPECT_TRUE(bc->bikeOn);
  rig->setVelocity({0, 1, 4});
  step();
  CharacterCollision::isCharacterHit = true;
  step();
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(dummy->activeSelf());
  EXPECT_FALSE(bc->bikeOn);
  EXPECT_FALSE(bc->charHit);
  EXPECT_FALSE(CharacterCollision::isCharacterHit);
  EXPECT_NEAR(bc->hitForce.z, 4, 0.05f);
  EXPECT_FALSE(self->getComponent<ng::SphereCollider>()->enabled());
  EXPECT_NE(bikeModel->getComponent<ng::Rigidbody>(), nullptr);
  stepSeconds(0.1f);
  EXPECT_EQ(self->getComponent<ng::Rigidbody>(), nullptr);
  // Mass 1: the impulse is the speed.
  EXPECT_NEAR(rag->velocity().z, 5 * bc->hitForce.z, 0.1f);
  EXPECT_NEAR(rag->velocity().y, 5 * bc->hitForce.y, 0.1f);
  // The crash is final: a later hit changes nothing.
  const ng::Vec3 kept = bc->hitForce;
  CharacterCollision::isCharacterHit = true;
  step();
  EXPECT_EQ(bc->hitForce, kept);
  EXPECT_TRUE(CharacterCollision::isCharacterHit);
}

}  // namespace
