// Boss-level staging and the spinning tops: the instruction texts' timing, the boss's turn, the portal,
// the dash set-up without its references, the topple and the tilts.
#include <gtest/gtest.h>

#include "content/BossScripts.h"
#include "content/WhirloTops.h"
#include "content_fixture.h"
#include "flow/GlobalValues.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "rider/CamController.h"
#include "rider/RunnerSensors.h"

namespace {

using contenttest::offBy;

class BossTopsTest : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    GlobalValues::gameStarted = false;
  }
  void TearDown() override {
    ContentTest::TearDown();
    GlobalValues::gameStarted = false;
  }
};

// ---- Tops

TEST_F(BossTopsTest, ATopFallsAtTheFirstStepOfItsFourteenthCycleAndRestsTilted) {
  ng::SceneObject* parent = engine().createObject("TopParent");
  ng::SceneObject* top = engine().createObject("Top");
  // The parent is needed because the two motions land on different objects: the spin turns the
  // child, the final topple tilts and shifts the parent.
  top->transform().setParent(&parent->transform());
  auto* fx = top->addComponent<WhirloPlayerDeathEffect>();
  startClock();
  EXPECT_FLOAT_EQ(fx->RightRotateAngle, 12);
  EXPECT_FLOAT_EQ(fx->LeftRotateAngle, -12);
  while (!fx->speedAchieved && now() < 20) step();
  ASSERT_TRUE(fx->speedAchieved);
  // The counter and the tilts agree: 12 + 13 = 25, one degree for each completed cycle.
  EXPECT_EQ(fx->whirloVelocity, 13) << "13 complete cycles";
  // 13 cycles of 4 quarters make 52, and 52 * 0.1 s = 5.2 s. It is a lower bound, since a quarter
  // can only end on a frame; the 1e-6 absorbs rounding in the summed clock.
  EXPECT_GE(now(), 5.2 - 1e-6) << "52 quarters of at least 0.1 s";
  EXPECT_FLOAT_EQ(fx->RightRotateAngle, 25);
  EXPECT_FLOAT_EQ(fx->LeftRotateAngle, -25);
  // offBy reads world rotation, so this has to come before the parent topples. Afterwards the
  // parent's tilt would be included, which is why the later check uses localRotation.
  EXPECT_LT(offBy(top->transform(), {0, 0, 0}), 0.01f) << "its own object is left at pose A";
  stepSeconds(1.0f);
  EXPECT_LT(offBy(parent->transform(), {25, 0, -15}), 0.01f);
  const ng::Vec3 p = parent->transform().position();
  // Equal quotients fix the direction in the ground plane without fixing the distance: (0.6, 0,
  // 1.0) gives 2 on both sides.
  EXPECT_NEAR(p.z / 0.5f, p.x / 0.3f, 1e-3) << "displaced along (0.3, 0, 0.5) only";
  EXPECT_LT(ng::angle(top->transform().localRotation(), ng::Quat::identity()), 0.01f) << "the spin does not resume";
  stepSeconds(0.5f);
  EXPECT_EQ(fx->whirloVelocity, 13);
}

TEST_F(BossTopsTest, AtATenthOfASecondAFrameEveryQuarterTakesOneStepThenSnaps) {
  // One frame now lasts 0.1 s, as long as a quarter, so each quarter ends on the frame after it
  // began.
  ng::Time::setTargetFrameRate(10);
  ng::SceneObject* parent = engine().createObject("TopParent");
  ng::SceneObject* top = engine().createObject("Top");
  top->transform().setParent(&parent->transform());
  auto* fx = top->addComponent<WhirloPlayerDeathEffect>();
  step();
  EXPECT_LT(offBy(top->transform(), {0, 0, 0}), 0.01f) << "factor 0 in the first step";
  // Each following frame snaps to the end of one quarter (m = 90: 135 degrees each); the fourth ends the
  // cycle, and the next one's first step puts the top back at pose A in the same frame.
  const ng::Vec3 poses[4] = {{0, -2025, -12}, {0, -4050, 0}, {0, -6075, 12}, {0, 0, 0}};
  for (int q = 0; q < 4; ++q) {
    step();
    // Only the orientation is compared, so whole turns drop out: -2025 + 6 * 360 = 135, and -4050
    // + 12 * 360 = 270, another 135 further on.
    EXPECT_LT(offBy(top->transform(), poses[q]), 0.01f) << "quarter " << q;
  }
  EXPECT_EQ(fx->whirloVelocity, 1);
}

TEST_F(BossTopsTest, ATopWithoutAParentSaysSoWhenItFalls) {
  ng::SceneObject* top = engine().createObject("Lonely");
  auto* fx = top->addComponent<WhirloPlayerDeathEffect>();
  startClock();
  ng::LogCapture log;
  // Seven seconds leaves room beyond the 5.2 s minimum for quarters that overrun to the next
  // frame. The frames after the fall also show that the message is not repeated.
  stepTo(7);
  EXPECT_TRUE(fx->speedAchieved);
  EXPECT_EQ(log.count("has no parent to topple"), 1);
}

TEST_F(BossTopsTest, SettlingTopsTakeTheirTilts) {
  struct Case {
    bool opponent, boss;
    float tilt;
  };
  for (Case c : {Case{true, false, 7}, Case{true, true, 7}, Case{false, true, 15}, Case{false, false, 10}}) {
    auto* fx = engine().createObject("Settle")->addComponent<WhirloFlickeringEffect>();
    // The flags are set after addComponent but before the first step, so the tilt must be chosen
    // no earlier than that frame. The case with both flags set expects 7, so opponent takes
    // precedence over boss.
    fx->isOpponent = c.opponent;
    fx->isBoss = c.boss;
    step();
    EXPECT_FLOAT_EQ(fx->RightRotateAngle, c.tilt);
    EXPECT_FLOAT_EQ(fx->LeftRotateAngle, -c.tilt);
    EXPECT_FLOAT_EQ(fx->StartRotation, 0);
    step(10);
    EXPECT_LT(offBy(fx->transform(), {0, 0, 0}), 0.01f) << "nothing starts its cycle";
  }
}

TEST_F(BossTopsTest, ADriftingTopMovesBySideOfItsStart) {
  struct Case {
    float x, dx;
  };
  for (Case c : {Case{2, 5}, Case{-2, -5}, Case{0, 0}}) {
    ng::SceneObject* o = engine().createObject("Drift");
    o->transform().setPosition({c.x, 0, 0});
    o->addComponent<WhirloRotPos>();
    step();
    // The start is read after the first frame, so the difference covers just the one second that
    // follows.
    const ng::Vec3 p0 = o->transform().position();
    stepSeconds(1.0f);
    const ng::Vec3 d = o->transform().position() - p0;
    EXPECT_NEAR(d.x, c.dx, 0.2f) << "from x " << c.x;
    // The sign of x steers only the sideways drift: from x -2 the top moves -5 in x but still +5
    // in z, and from x 0 it stays put.
    EXPECT_NEAR(d.z, std::fabs(c.dx), 0.2f);
  }
}

// ---- Boss staging

constexpr const char* kTextScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
    {"type": "BossLevelTextEffect", "instructionText": [{"ref": "Canvas/First"}, {"ref": "Canvas/Second"}]}],
   "children": [
    {"name": "First", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "one", "color": "#ff0000"}]},
    {"name": "Second", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "two"}]}]}
]})";

TEST_F(BossTopsTest, TheInstructionTextsRunTheirSequenceOnceFromTheGamesStart) {
  auto roots = build(kTextScene);
  ng::Text* a = roots[0]->transform().find("First")->object().getComponent<ng::Text>();
  ng::Text* b = roots[0]->transform().find("Second")->object().getComponent<ng::Text>();
  step(30);
  EXPECT_FLOAT_EQ(a->color.a, 0) << "transparent until the game starts";
  EXPECT_FLOAT_EQ(a->color.r, 1) << "white";
  // The flag goes up before startClock runs its frame, which makes that frame time zero for the
  // table below.
  GlobalValues::gameStarted = true;
  startClock();
  struct Phase {
    double at;
    float alphaA, alphaB, tolerance;
  };
  // Measured from the first frame the game has started.
  // An approach never snaps: text 0 ends its fade-in near 0.94.
  for (Phase p : {Phase{0.7, 0, 0, 1e-6f}, Phase{1.74, 0.9f, 0, 0.1f}, Phase{3.7, 0.94f, 0.98f, 0.03f},
                  Phase{3.9, 0.94f, 1, 0.03f}, Phase{5.5, 0.02f, 1, 0.05f}, Phase{5.58, 0.02f, 1, 0.05f},
                  Phase{7.3, 0.01f, 0.01f, 0.03f}}) {
    // The times must ascend, because stepTo only runs forward. Tolerances are widest where a fade
    // is still moving, such as 0.9 +/- 0.1 at 1.74 s.
    stepTo(p.at);
    EXPECT_NEAR(a->color.a, p.alphaA, p.tolerance) << "text 0 at " << p.at;
    EXPECT_NEAR(b->color.a, p.alphaB, p.tolerance) << "text 1 at " << p.at;
  }
  EXPECT_NEAR(b->transform().localScale().x, 0.5f, 0.05f) << "text 1 shrinks toward 0.5";
  EXPECT_GT(b->transform().localScale().x, 0.5f) << "never snapped";
  // Dropping and raising the flag imitates a second start. At 9.0 s a rerun would be a little
  // under 1.7 s old, when the table has text 0 nearly faded in, so an alpha below 0.05 rules it
  // out.
  GlobalValues::gameStarted = false;
  step(5);
  GlobalValues::gameStarted = true;
  stepTo(9.0);
  EXPECT_LT(a->color.a, 0.05f) << "the sequence runs once per scene";
}

TEST_F(BossTopsTest, InstructionTextsMissingSayOnce) {
  // The capture opens before the scene is built so that a message logged during construction would
  // be counted too.
  ng::LogCapture log;
  build(R"({"objects": [{"name": "T", "components": [{"type": "BossLevelTextEffect"}]}]})");
  GlobalValues::gameStarted = true;
  step(20);
  EXPECT_EQ(log.count("needs two instruction texts"), 1);
}

TEST_F(BossTopsTest, TheBossTurnsForSixSecondsWhilePhaseTwoPullsItBack) {
  ng::SceneObject* boss = engine().createObject("Boss");
  auto* turn = boss->addComponent<BossRotateCoroutine>();
  startClock();
  EXPECT_FALSE(turn->SecondFlag);
  stepTo(1.0);
  EXPECT_GT(boss->transform().localEulerAngles().y, 5) << "turning toward 130";
  while (!turn->SecondFlag && now() < 5) step();
  EXPECT_TRUE(turn->SecondFlag);
  // This reads the engine's own time, not now(), because the wait counts from the application's
  // start and now() begins a frame later.
  EXPECT_GT(ng::Time::time(), 3.0f) << "phase II waits for the application's third second";
  stepTo(6.5);
  // By 6.5 s the six-second turn is over, so this pose must still hold at 8 s.
  const ng::Quat rest = boss->transform().localRotation();
  stepTo(8);
  EXPECT_LT(ng::angle(rest, boss->transform().localRotation()), 1e-3f) << "the turn ended without a snap";
}

constexpr const char* kPortalScene = R"({"objects": [
  {"name": "Portal", "tag": "TinyMovement", "scale": [2, 4, 4], "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "BossNaughtyAnim", "boss": {"ref": "BossModel"}, "targetPos": {"ref": "Target"},
     "PortalParticleObj": {"ref": "Ring"}, "facialObj": {"ref": "BossModel/Face"}, "resetFacialPos": [0, 1, 0]}]},
  {"name": "WrongPortal", "position": [10, 0, 0], "scale": [2, 4, 4],
   "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "BossNaughtyAnim", "boss": {"ref": "BossModel"},
     "targetPos": {"ref": "Target"}}]},
  {"name": "BossModel", "position": [0, 0, 40], "children": [{"name": "Face", "position": [0, 3, 0]}]},
  {"name": "Target", "position": [0, 0, 30]},
  {"name": "Ring"}
]})";

TEST_F(BossTopsTest, ABossEnteringThePortalIsDrawnToItsTarget) {
  auto roots = build(kPortalScene);
  ng::SceneObject* collider = standIn("BossCollider", "Boss");
  startClock();
  ng::LogCapture log;
  // The portal at x 10 has no TinyMovement tag. It goes first, while the model is still at its
  // initial z of 40, so any movement would show.
  enter(collider, 10);
  stepSeconds(0.6f);
  EXPECT_EQ(log.count("PortalMovement"), 0) << "a portal not tagged TinyMovement does nothing";
  EXPECT_FLOAT_EQ(roots[2]->transform().localPosition().z, 40);
  leave(collider);
  enter(collider, 0);
  EXPECT_EQ(log.count("PortalMovement"), 1);
  auto* portal = roots[0]->getComponent<BossNaughtyAnim>();
  EXPECT_EQ(portal->objCount, 2);
  EXPECT_TRUE(roots[4]->activeSelf());
  stepSeconds(0.25f);
  EXPECT_FALSE(roots[4]->activeSelf()) << "the portal's particle goes out after 0.2 s";
  stepSeconds(0.4f);
  const float z = roots[2]->transform().localPosition().z;
  EXPECT_LT(z, 40);
  EXPECT_GT(z, 30) << "an approach, not a snap";
  // The scene puts the face at local y 3 and resetFacialPos has y 1. The local value is read so
  // that the model's own movement does not matter.
  EXPECT_FLOAT_EQ(roots[2]->transform().find("Face")->localPosition().y, 1) << "the face is put back";
  // A trigger reports an entry only when an overlap begins, so the collider has to leave before it
  // can enter again.
  leave(collider);
  enter(collider, 0);
  EXPECT_EQ(log.count("PortalMovement"), 2) << "every entry moves the boss again";
}

TEST_F(BossTopsTest, TheDashSetsUpWithoutTheRiderOrTheCamera) {
  // Both singletons must be empty for this test to mean anything; an instance left by an earlier
  // test would supply the missing references.
  ASSERT_FALSE(WhirloCollision::instance);
  ASSERT_FALSE(CamController::instance);
  auto* dash = engine().createObject("Dash")->addComponent<MissedBossDashEffect>();
  ng::LogCapture log;
  step();
  EXPECT_EQ(MissedBossDashEffect::instance.get(), dash);
  EXPECT_FALSE(dash->Player);
  EXPECT_FALSE(dash->cam);
  EXPECT_EQ(log.count("no WhirloCollision"), 1);
  // Raising both flags sends the per-frame code toward the push while Player is null. The two
  // coroutines are then started by hand, as nothing else here would run them.
  dash->playerForceFlag = dash->playerNearFlag = true;
  step(5);
  dash->startRoutine(dash->bossDashEffectCoroutine());
  dash->startRoutine(dash->ReverseCamAnimation());
  stepSeconds(1.0f);
  SUCCEED() << "no crash";
}

TEST_F(BossTopsTest, TheDashPushesThePlayerOnlyOnceItIsNear) {
  ng::SceneObject* player = engine().createObject("Player");
  player->transform().setPosition({2, 0, 0});
  auto* rb = player->addComponent<ng::Rigidbody>();
  // Without gravity the body does not fall, so the dash is left as the source of its motion.
  rb->setUseGravity(false);
  player->addComponent<ng::BoxCollider>();
  player->addComponent<WhirloCollision>();
  ng::SceneObject* boss = engine().createObject("Dash");
  boss->transform().setPosition({0, 0, 10});
  auto* dash = boss->addComponent<MissedBossDashEffect>();
  step(3);
  EXPECT_EQ(dash->Player.get(), &player->transform());
  EXPECT_NEAR(rb->velocity().z, 0, 1e-5) << "nothing starts the dash";
  // The flag is set by hand in place of a real approach. The three frames before it showed no
  // push; after it playerForceFlag follows and the body gains speed along +z.
  dash->playerNearFlag = true;
  step(4);
  EXPECT_TRUE(dash->playerForceFlag);
  EXPECT_FLOAT_EQ(dash->playerX, 100);
  EXPECT_GT(rb->velocity().z, 0);
}

}  // namespace
