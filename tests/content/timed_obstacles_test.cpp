// The timed hazards against the game clock: poses at the times their timetables give, the movers' rates,
// and the rules of waking, freezing and firing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/CannonShoot.h"
#include "content/HammerEffect.h"
#include "content/Movers.h"
#include "content/NewHammerEffect.h"
#include "content/RotatingCannons.h"
#include "content/SlidingDoorEffect.h"
#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/input/input.h"

namespace {

using contenttest::offBy;

// A time on the game clock in seconds, paired with the world rotation expected then, in degrees.
struct PoseAt {
  double t;
  ng::Vec3 euler;
};

// Tests start the clock, run it forward to chosen times and compare the pose there with the
// timetable. Phases end on whole frames and so overrun slightly, which is why the tolerances are
// several degrees wide while something moves and tight where it rests.
class TimedObstacles : public contenttest::ContentTest {
 protected:
  // Checks the object's world rotation at each time of the table, in order; a pose may be off by the few
  // degrees that the frames a phase overruns add up to.
  void expectPoses(const ng::Transform& t, const std::vector<PoseAt>& table, float tol = 3.0f) {
    for (const PoseAt& row : table) {
      stepTo(row.t);
      EXPECT_LT(offBy(t, row.euler), tol) << "at " << row.t << " s, expected (" << row.euler.x << ", " << row.euler.y
                                          << ", " << row.euler.z << ")";
    }
  }
  // The default name ends up in log messages, and the test for missing handles searches for it.
  template <typename T>
  T* make(const char* name = "Hazard") {
    return engine().createObject(name)->addComponent<T>();
  }
};

TEST_F(TimedObstacles, NewHammerLeftSwingsHoldsReturnsAndHolds) {
  auto* h = make<NewHammerEffect>();
  h->rotateLeft = true;
  startClock();
  // The down swing blends from the pose of each frame, so it is most of the way down halfway through.
  expectPoses(h->transform(), {{0.0, {0, 0, -40}},
                               {0.55, {0, 0, 40}},
                               {1.65, {0, 0, 40}},
                               {2.2, {0, 0, 0}},
                               {2.75, {0, 0, -40}},
                               {2.95, {0, 0, -40}},
                               {3.55, {0, 0, 40}}},
              6.0f);
  EXPECT_FLOAT_EQ(h->rotateAngleLeft, 40.0f);
}

TEST_F(TimedObstacles, NewHammerRightSwingsInTheMirroredPose) {
  auto* h = make<NewHammerEffect>();
  h->rotateRight = true;
  startClock();
  // Yaws of 180 and -180 are the same orientation, so the last two rows describe the starting pose
  // again, reached by the return swing.
  expectPoses(h->transform(), {{0.0, {0, 180, -40}},
                               {0.4, {0, 180, 40}},
                               {1.5, {0, 180, 40}},
                               {2.6, {0, -180, -40}},
                               {2.8, {0, -180, -40}}});
}

TEST_F(TimedObstacles, NewHammerPingPongAlternatesWithTimeSpeedHoldsAndReturns) {
  auto* h = make<NewHammerEffect>();
  h->pingPong = true;
  h->timeSpeed = 0.3f;
  startClock();
  // The pairs at 0.55 and 0.75 s and at 1.55 and 1.72 s each lie within one hold. Between them the
  // hammer swings 165 degrees, from 40 to -125.
  expectPoses(h->transform(), {{0.0, {0, 0, -40}},
                               {0.55, {0, 0, 40}},
                               {0.75, {0, 0, 40}},
                               {1.55, {0, 0, -125}},
                               {1.72, {0, 0, -125}},
                               {2.65, {0, 0, 40}}},
              5.0f);
  EXPECT_FLOAT_EQ(h->pingRotateAngleRight, -125.0f);

  // With a side flag as well, only that side's chain runs.
  auto* both = make<NewHammerEffect>("Both");
  both->pingPong = true;
  both->rotateLeft = true;
  step();
  // The clock was not restarted for this second hammer, so the wait is relative. At 1.55 s into
  // its run the left chain holds at 40 while a ping-pong would be at -125, so the two cannot be
  // confused.
  stepSeconds(1.55f);
  EXPECT_LT(offBy(both->transform(), {0, 0, 40}), 1.0f) << "the left chain's hold, not the ping-pong's far swing";
}

TEST_F(TimedObstacles, NewHammerWithoutFlagsStaysAsPlaced) {
  auto* h = make<NewHammerEffect>();
  // A hammer with a side flag is put into its raised pose at once, which would overwrite this yaw.
  // Its survival shows that no chain started.
  h->transform().setEulerAngles({0, 30, 0});
  startClock();
  stepTo(2.0);
  EXPECT_LT(offBy(h->transform(), {0, 30, 0}), 0.01f);
}

TEST_F(TimedObstacles, HammerForwardSwingsOnceAndRestsWhileTheSidesRepeat) {
  ng::SceneObject* fwd = engine().createObject("Forward");
  ng::SceneObject* left = engine().createObject("Left");
  auto* hf = fwd->addComponent<HammerEffect>();
  // The handle is the hammer's own transform, so the swing can be read from the object itself.
  hf->handle = &fwd->transform();
  hf->rotateForward = true;
  auto* hl = left->addComponent<HammerEffect>();
  hl->handle = &left->transform();
  hl->rotateLeft = true;
  startClock();
  // Down over endTime (1 s), hold 1.2 s, back over ReverseEndTime (0.5 s); the sides then hold 0.5 s.
  const std::vector<std::pair<double, float>> table = {{1.05, 82}, {2.15, 82}, {2.75, 0}, {3.1, 0}, {4.25, 0}, {6.0, 0}};
  for (const auto& [t, a] : table) {
    stepTo(t);
    EXPECT_LT(offBy(fwd->transform(), {-a, 0, 0}), 4.0f) << "forward at " << t;
  }
  // Cycles of 3.2 s start at 0, 3.2 and 6.4 s. At 6 s the second is 2.8 s old and past its return;
  // at 7.7 s the third is 1.3 s old and in its hold.
  EXPECT_LT(offBy(left->transform(), {0, 0, 0}), 4.0f) << "the left chain is back at rest at 6 s (3.2 s cycle)";
  stepTo(7.7);
  EXPECT_LT(offBy(left->transform(), {0, 0, 88}), 4.0f) << "the left chain's third swing";
  EXPECT_LT(offBy(fwd->transform(), {0, 0, 0}), 0.01f) << "the forward hammer swung once";
}

TEST_F(TimedObstacles, AHammerEnabledAgainStartsNoSecondSwing) {
  ng::SceneObject* o = engine().createObject("Hammer");
  auto* h = o->addComponent<HammerEffect>();
  h->handle = &o->transform();
  h->rotateForward = true;
  h->setEnabled(false);
  step();
  h->setEnabled(true);
  startClock();
  // The swing that began at the first enable ends after about 2.7 s, so the hammer is at rest
  // before it is switched off and on again.
  stepTo(3.0);
  ASSERT_LT(offBy(o->transform(), {0, 0, 0}), 0.01f);
  h->setEnabled(false);
  step();
  h->setEnabled(true);
  // A repeated set-up would have started a swing at about 3 s, and the hammer would be nearly down
  // by now.
  stepTo(4.0);
  EXPECT_LT(offBy(o->transform(), {0, 0, 0}), 0.01f) << "set-up runs at the first enable only";
}

TEST_F(TimedObstacles, TheSpaceKeySwingsOnlyInDeveloperRuns) {
  for (bool editor : {false, true}) {
    // The platform kind is overridden only for this pass of the loop and restored when the object
    // goes out of scope.
    ng::Platform::ScopedKind kind(editor ? ng::Platform::Kind::Editor : ng::Platform::Kind::Desktop);
    ng::SceneObject* o = engine().createObject("Hammer");
    auto* h = o->addComponent<HammerEffect>();
    h->handle = &o->transform();
    startClock();
    // No direction flag is set, so the key press is the only thing that can start a swing. It is
    // held for a single frame.
    ng::Input::injectKey(ng::KeyCode::Space, true);
    step();
    ng::Input::injectKey(ng::KeyCode::Space, false);
    stepTo(1.1);
    EXPECT_LT(offBy(o->transform(), editor ? ng::Vec3{0, 0, 88} : ng::Vec3{0, 0, 0}), 4.0f) << "editor " << editor;
    ng::destroyImmediate(o);
  }
}

TEST_F(TimedObstacles, RotatingCannonsCoroutineRestsOnItsYawAndTurnsAQuarterPerPhase) {
  struct Row {
    bool right, left;
    float rest;
  };
  // The left flag gives a rest yaw of 360 and takes precedence when both are set. 360 is the same
  // pose as 0, but the stored number differs, so the field is checked as well as the rotation.
  for (const Row& row : {Row{false, false, 0}, Row{true, false, 180}, Row{false, true, 360}, Row{true, true, 360}}) {
    auto* c = make<RotatingCannonsCoroutine>();
    c->RightRotation = row.right;
    c->LeftRotation = row.left;
    startClock();
    EXPECT_FLOAT_EQ(c->StartRotation, row.rest);
    EXPECT_EQ(RotatingCannonsCoroutine::instance.get(), c);
    const ng::Quat rest = ng::Quat::euler(0, row.rest, 0);
    EXPECT_LT(ng::angle(c->transform().rotation(), rest), 0.5f);
    // Halfway through each phase the mount is 45 degrees from the pose it left (the short way round); over
    // a cycle it snaps exactly onto both quarter turns and never turns further.
    const float ends[4] = {-90, row.rest, 90, row.rest};
    ng::Quat from = rest;
    // The two nearest distances start at 180, the largest angle two rotations can differ by, so
    // any frame can lower them.
    float maxFromRest = 0, nearMinus = 180, nearPlus = 180;
    for (int k = 0; k < 4; ++k) {
      // Each pass runs 0.1 s beyond its phase, so the frame that snaps onto the end pose is
      // included.
      while (now() < k + 1.0 + 0.1) {
        step();
        const ng::Quat q = c->transform().rotation();
        maxFromRest = std::max(maxFromRest, ng::angle(q, rest));
        nearMinus = std::min(nearMinus, ng::angle(q, ng::Quat::euler(0, -90, 0)));
        nearPlus = std::min(nearPlus, ng::angle(q, ng::Quat::euler(0, 90, 0)));
        // The window is half a frame to either side of 0.5 s, which picks out the one frame
        // nearest the middle of the first phase.
        if (k == 0 && std::fabs(now() - 0.5) < 0.5 * ng::Time::deltaTime()) {
          EXPECT_NEAR(ng::angle(q, from), 45.0f, 3.0f) << "phase " << k << ", rest " << row.rest;
        }
      }
      from = ng::Quat::euler(0, ends[k], 0);
    }
    EXPECT_NEAR(maxFromRest, 90.0f, 0.05f) << "rest " << row.rest;
    EXPECT_LT(nearMinus, 0.05f);
    EXPECT_LT(nearPlus, 0.05f);
    ng::destroyImmediate(&c->object());
  }
}

TEST_F(TimedObstacles, RotatingCannonsCoroutinePublishesItselfWhileStillDisabled) {
  ng::SceneObject* o = engine().createObject("Mount");
  auto* c = o->addComponent<RotatingCannonsCoroutine>();
  c->setEnabled(false);
  // The component has been disabled since before its first frame, yet the shared instance must
  // already point to it while its angles are still unset.
  step();
  EXPECT_EQ(RotatingCannonsCoroutine::instance.get(), c);
  EXPECT_FLOAT_EQ(c->clockwiseAngle, 0.0f) << "no set-up before the first enable";
}

TEST_F(TimedObstacles, NewRotatingCannonsTurnTheWayTheirFlagNames) {
  // Yaw sign of a rotation about the vertical: the sign of y x w of its quaternion.
  auto yawSign = [](const ng::Transform& t) {
    const ng::Quat q = t.rotation();
    // For a turn by an angle a about the vertical, y x w equals half the sine of a. It is positive
    // up to 180 degrees and negative beyond, and negating the whole quaternion does not change it.
    const float s = q.y * q.w;
    return s > 1e-4f ? 1 : (s < -1e-4f ? -1 : 0);
  };
  struct Row {
    bool cw, acw;
    int sense;
  };
  // With both flags set the cannon turns as it does for the anticlockwise flag alone.
  for (const Row& row : {Row{true, false, -1}, Row{false, true, 1}, Row{true, true, 1}, Row{false, false, 0}}) {
    auto* c = make<NewRotatingCannons>();
    c->clockWiseDirection = row.cw;
    c->antiClockWiseDirection = row.acw;
    startClock();
    stepTo(0.3);
    EXPECT_EQ(yawSign(c->transform()), row.sense) << "cw " << row.cw << " acw " << row.acw;
    stepTo(1.2);
    EXPECT_LT(offBy(c->transform(), {0, row.sense == 0 ? 0.0f : 180.0f, 0}), 0.5f) << "the half turn snaps";
    // The second half turn carries on the same way round and the cycle ends at rest.
    stepTo(1.6);
    if (row.sense != 0) {
      // Past the half turn the sine changes sign, so a cannon still going the same way round now
      // shows the opposite sign. Had it turned back, the sign would be the same as at 0.3 s.
      EXPECT_EQ(-yawSign(c->transform()), row.sense);
    }
    // In the last pause the cannon is all but back at rest; it then snaps there and starts again.
    stepTo(2.5);
    EXPECT_LT(offBy(c->transform(), {0, 0, 0}), 8.0f);
    ng::destroyImmediate(&c->object());
  }
}

TEST_F(TimedObstacles, SlidingDoorWidensAndNarrowsAlongItsLocalX) {
  auto* d = make<SlidingDoorEffect>();
  d->transform().setLocalScale({1, 2, 3});
  d->scaleX = 4;
  d->endTime = 1;
  startClock();
  EXPECT_FLOAT_EQ(d->originalScaleX, 1.0f);
  stepTo(0.5);
  const float mid = d->transform().localScale().x;
  // A linear blend from 1 to 4 would be at 2.5 halfway through.
  EXPECT_GT(mid, 2.5f) << "each frame blends from the scale it has now, so it runs ahead of linear";
  EXPECT_LT(mid, 4.0f);
  // Each end is reached exactly, for one frame, and the next phase sets off at once.
  float widest = 0, narrowest = 10;
  // Opening takes the first second and closing the next, so 2.1 s cover both ends.
  while (now() < 2.1) {
    step();
    widest = std::max(widest, d->transform().localScale().x);
    // The door also starts at its narrow scale, so the minimum is taken only after 1.2 s.
    // Otherwise the start would pass for the return.
    if (now() > 1.2) narrowest = std::min(narrowest, d->transform().localScale().x);
  }
  EXPECT_FLOAT_EQ(widest, 4.0f);
  EXPECT_FLOAT_EQ(narrowest, 1.0f);
  EXPECT_FLOAT_EQ(d->transform().localScale().y, 2.0f);
  EXPECT_FLOAT_EQ(d->transform().localScale().z, 3.0f);
}

TEST_F(TimedObstacles, MoversTurnAtTheirRatesAndBothFlagsCancel) {
  ng::SceneObject* handles[4];
  for (auto*& h : handles) h = engine().createObject("Handle");
  auto* hc = make<HammerCannons>();
  hc->cannonHandle = &handles[0]->transform();
  hc->rotateLeft = true;
  auto* rh = make<RotatingHammer>();
  rh->cannonHandle = &handles[1]->transform();
  rh->rotateRight = true;
  auto* rc = make<RotatingCannons>();
  rc->rotatingCube = &handles[2]->transform();
  rc->cannonHandle = &handles[3]->transform();
  rc->rotateLeft = true;
  rc->rotateSpeed = 1.5f;
  auto* g = make<RotatingRollingGuage>();
  g->rotateLeft = true;
  auto* still = make<RotatingHammer>();
  ng::SceneObject* stillHandle = engine().createObject("StillHandle");
  still->cannonHandle = &stillHandle->transform();
  still->rotateLeft = still->rotateRight = true;
  startClock();
  const float dt = ng::Time::deltaTime();
  stepTo(0.25);
  // The first frame sets the angles and already turns.
  const float t = static_cast<float>(now()) + dt;
  EXPECT_LT(ng::angle(handles[0]->transform().rotation(), ng::Quat::angleAxis(180 * t, {0, 0, 1})), 0.5f);
  EXPECT_LT(ng::angle(handles[1]->transform().rotation(), ng::Quat::angleAxis(-180 * t, {1, 0, 0})), 0.5f);
  EXPECT_LT(ng::angle(handles[2]->transform().rotation(), ng::Quat::angleAxis(90 * t, {1, 0, 0})), 0.5f);
  EXPECT_LT(ng::angle(handles[3]->transform().rotation(), ng::Quat::angleAxis(135 * t, {0, 1, 0})), 0.5f);
  EXPECT_LT(ng::angle(g->transform().rotation(), ng::Quat::angleAxis(180 * t, {1, 0, 0})), 0.5f);
  // Both flags are set on this hammer, so its two turns must cancel in each frame and leave the
  // handle as it was.
  EXPECT_LT(ng::angle(stillHandle->transform().rotation(), ng::Quat::identity()), 0.01f);
  EXPECT_GT(dt, 0.0f);
}

TEST_F(TimedObstacles, SideRollingStartingLeftOfItsRangeCrossesItAndTurnsBack) {
  auto* s = make<SideRolling>();
  s->transform().setPosition({-8, 0, 0});
  startClock();
  float maxX = -100, lastX = -8;
  bool turnedBack = false;
  // Going from -8 to 5 at 8 units a second takes about 1.6 s, which leaves more than a second for
  // the way back.
  while (now() < 3.0) {
    step();
    const float x = s->transform().position().x;
    if (!turnedBack) {
      EXPECT_GE(x, lastX) << "travels right until it reaches the right end";
      if (x < lastX) turnedBack = true;
    }
    // The flag is read after the check above, so it has to be set in a frame before x first falls.
    // From then on the check for rightward travel is skipped.
    turnedBack |= s->goneLeft;
    maxX = std::max(maxX, x);
    lastX = x;
  }
  EXPECT_TRUE(turnedBack);
  // The turn is noticed only once the limit is passed, so the overshoot may be one frame of
  // travel: 8 / 60, or about 0.13 units.
  EXPECT_NEAR(maxX, 5.0f, 8.0f * ng::Time::deltaTime() + 1e-3f);
  EXPECT_LT(lastX, 5.0f);
  // The spin keeps its sense: 135 degrees per second about local z.
  EXPECT_GT(std::fabs(s->transform().eulerAngles().z), 0.0f);
}

TEST_F(TimedObstacles, TimeScaleZeroFreezesMotionAndHolds) {
  auto* h = make<NewHammerEffect>();
  h->rotateLeft = true;
  auto* d = make<SlidingDoorEffect>("Door");
  d->scaleX = 3;
  startClock();
  stepTo(1.0);
  ASSERT_LT(offBy(h->transform(), {0, 0, 40}), 0.5f) << "in the 1.2 s hold";
  const float doorX = d->transform().localScale().x;
  ng::Time::setTimeScale(0);
  // The wait is counted in frames because the game clock stands still at a time scale of zero. At
  // normal speed these 300 frames would be 5 s, far beyond the end of the hold.
  step(300);
  EXPECT_LT(offBy(h->transform(), {0, 0, 40}), 0.5f);
  EXPECT_FLOAT_EQ(d->transform().localScale().x, doorX);
  ng::Time::setTimeScale(1);
  // The hold still has its 0.7 s to run.
  stepTo(1.6);
  EXPECT_LT(offBy(h->transform(), {0, 0, 40}), 0.5f);
  // The hold ends at about 1.7 s, so by now the hammer is roughly halfway back and about 40
  // degrees away from its low pose.
  stepTo(2.25);
  EXPECT_GT(offBy(h->transform(), {0, 0, 40}), 20.0f);
}

TEST_F(TimedObstacles, CannonBallFiresOnceAtItsFirstEnable) {
  ng::SceneObject* ball = engine().createObject("Ball");
  auto* rb = ball->addComponent<ng::Rigidbody>();
  rb->setMass(2);
  // Gravity starts off so that the later check can show that firing turns it on.
  rb->setUseGravity(false);
  ball->addComponent<ng::SphereCollider>();
  auto* shoot = ball->addComponent<CannonShoot>();
  shoot->right = true;
  shoot->left = true;
  step();
  EXPECT_FALSE(shoot->enabled()) << "it waits for its trigger";
  shoot->setEnabled(true);
  // This covers about five physics steps. A push applied in each of them would give some 10 m/s,
  // so a speed of 2 also shows that the force acted for one step only.
  stepSeconds(0.1f);
  EXPECT_TRUE(rb->useGravity());
  EXPECT_EQ(shoot->direction, (ng::Vec3{1, 0, 0})) << "right is tested first";
  // 200 over one 0.02 s step on 2 kg: 2 m/s.
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f);
  shoot->setEnabled(false);
  step();
  shoot->setEnabled(true);
  stepSeconds(0.1f);
  // A second push of the same size would have doubled the speed to 4.
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f) << "no second push";
}

TEST_F(TimedObstacles, ABallWithoutADirectionSaysSoAndABallWithoutABodyIsReportedOnce) {
  ng::LogCapture log;
  ng::SceneObject* ball = engine().createObject("Ball");
  ball->addComponent<ng::Rigidbody>()->setUseGravity(false);
  auto* shoot = ball->addComponent<CannonShoot>();
  ng::SceneObject* bare = engine().createObject("Bare");
  auto* bareShoot = bare->addComponent<CannonShoot>();
  // Both components switch themselves off in this step, so the enables below are the ones that
  // fire.
  step();
  shoot->setEnabled(true);
  bareShoot->setEnabled(true);
  stepSeconds(0.1f);
  // This second attempt must add no further line about the missing body.
  bareShoot->Shoot();
  EXPECT_EQ(log.count("Select any one 'Direction'"), 1);
  // Only gravity moves it.
  EXPECT_EQ(ball->getComponent<ng::Rigidbody>()->velocity().x, 0.0f);
  // Gravity was switched off above, so the fall shows that firing turns it on even when no
  // direction is chosen.
  EXPECT_LT(ball->getComponent<ng::Rigidbody>()->velocity().y, 0.0f);
  EXPECT_EQ(log.count("'Bare'"), 1);
}

TEST_F(TimedObstacles, AMissingHandleIsReportedOnceAndSkipped) {
  ng::LogCapture log;
  auto* rh = make<RotatingHammer>();
  rh->rotateLeft = true;
  auto* he = make<HammerEffect>("Swinger");
  he->rotateLeft = true;
  startClock();
  // Some thirty frames run without the handles, so each line must be logged once and not once per
  // frame.
  stepTo(0.5);
  EXPECT_EQ(log.count("RotatingHammer on 'Hazard': 'cannonHandle'"), 1);
  EXPECT_EQ(log.count("HammerEffect on 'Swinger': 'handle'"), 1);
}

}  // namespace
