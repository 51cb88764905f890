// Scenery animators with stand-in colliders walked into their triggers: tween swings, the light's sway,
// the dolphin's jump, the trees that sink, the rotators' flags and the per-frame movers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "content/Scenery.h"
#include "content_fixture.h"
#include "flow/GlobalValues.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/tween/tween.h"

namespace {

using contenttest::offBy;

// Every test starts with one rider in the scene and places its other objects itself. Tests that
// loop over a table destroy each row's objects before the next row wherever a leftover trigger or
// mover could disturb it.
class Scenery : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    player = standIn("Rider", "Player");
  }
  // The object has a position but no collider, so it cannot set off a trigger. The result is a
  // plain pointer, and a test that destroys the object must not use it afterwards.
  ng::SceneObject* at(const char* name, ng::Vec3 p) {
    ng::SceneObject* o = engine().createObject(name);
    o->transform().setPosition(p);
    return o;
  }
  ng::SceneObject* player = nullptr;
};

// ---------------------------------------------------------------- TweenRotate

TEST_F(Scenery, TweenRotateLegsSwingBetweenTheirValues) {
  struct Row {
    const char* name;
    TweenRotate::TweenType type;
    bool pingPong;
    // Where the object is after one, two and three legs (a position, or Euler angles).
    std::vector<ng::Vec3> after;
  };
  const ng::Vec3 start{2, 1, 0};
  // With the start at y = 1 and an offset of 2, the chain goes to 1 + 2 = 3, then to 1 - 2 = -1,
  // then to 3 again. Ping-pong replaces the negative end with the start, so its second leg ends at
  // y = 1. The rotation rows do the same with 20, -20 and 0 degrees.
  const std::vector<Row> rows = {
      {"move chain", TweenRotate::TweenType::MoveTo, false, {{2, 3, 0}, {2, -1, 0}, {2, 3, 0}}},
      {"move ping-pong", TweenRotate::TweenType::MoveTo, true, {{2, 3, 0}, {2, 1, 0}, {2, 3, 0}}},
      {"rotate chain", TweenRotate::TweenType::rotateTo, false, {{0, 0, 20}, {0, 0, -20}, {0, 0, 20}}},
      {"rotate ping-pong", TweenRotate::TweenType::rotateTo, true, {{0, 0, 20}, {0, 0, 0}, {0, 0, 20}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Tweens are held globally, so those of the previous row are dropped before this row's object
    // is made.
    ng::Tween::stopAll();
    ng::SceneObject* o = at(r.name, start);
    auto* tr = o->addComponent<TweenRotate>();
    tr->tweenType = r.type;
    tr->pingPongEffect = r.pingPong;
    tr->targetValue = r.type == TweenRotate::TweenType::MoveTo ? ng::Vec3{0, 2, 0} : ng::Vec3{0, 0, 20};
    tr->_time = 0.5f;
    startClock();
    // The first leg counts from the frame after the request.
    step();
    for (size_t leg = 0; leg < r.after.size(); ++leg) {
      // Legs last 0.5 s and the extra 1/60 s makes up for the late start of the first one, so the
      // samples fall at about 0.517, 1.017 and 1.517 s, right at the turning points.
      stepTo(0.5 * (leg + 1) + 1.0 / 60.0);
      if (r.type == TweenRotate::TweenType::MoveTo) {
        // A chain leg of 4 units in 0.5 s averages 0.13 units a frame, so 0.15 allows about one
        // frame of error. The 2 degrees for rotations do the same for a 40 degree leg, which
        // averages 1.3 a frame.
        EXPECT_NEAR(ng::distance(o->transform().position(), r.after[leg]), 0, 0.15f) << "leg " << leg;
      } else {
        EXPECT_LT(offBy(o->transform(), r.after[leg]), 2.0f) << "leg " << leg;
      }
    }
    if (r.type == TweenRotate::TweenType::MoveTo) {
      EXPECT_EQ(tr->initValue, start);
    }
    ng::destroyImmediate(o);
  }
}

TEST_F(Scenery, TweenRotateWithNoOffsetShowsNoMotion) {
  ng::SceneObject* o = at("Still", {1, 2, 3});
  // The target value is left at its default here. The position is compared exactly at 1.3 s, so
  // even a tiny drift would fail.
  o->addComponent<TweenRotate>()->tweenType = TweenRotate::TweenType::MoveTo;
  startClock();
  stepTo(1.3);
  EXPECT_EQ(o->transform().position(), (ng::Vec3{1, 2, 3}));
}

// ---------------------------------------------------------------- StrobeLightMovement

TEST_F(Scenery, StrobeLightAnglesStayInTheirSeededRanges) {
  // The fixed seed makes the run repeatable. The checks below on how often the angle changes and
  // which values turn up depend on the sequence drawn.
  ng::random().setSeed(22);
  ng::SceneObject* lamp = at("Lamp", {});
  auto* s = lamp->addComponent<StrobeLightMovement>();
  startClock();
  EXPECT_EQ(s->zAngle, -8.0f);
  stepTo(1.4);
  EXPECT_EQ(s->zAngle, -8.0f) << "the first change comes after 1.5 s";
  std::set<float> positives;
  // Both bounds start outside the expected range on the far side, so the first negative angle
  // replaces both of them.
  float lowest = 0, highest = -100;
  float last = s->zAngle;
  int changes = 0;
  // This is 5400 frames, or 90 s at 60 frames a second, long enough for each of the four positive
  // angles to be drawn.
  for (int i = 0; i < 60 * 90; ++i) {
    step();
    // A change is seen only as a new value. If the same angle is drawn twice running it goes
    // uncounted, so the count is a lower bound on the draws.
    if (s->zAngle == last) continue;
    last = s->zAngle;
    ++changes;
    if (last > 0) positives.insert(last);
    else {
      lowest = std::min(lowest, last);
      highest = std::max(highest, last);
    }
  }
  EXPECT_GT(changes, 50) << "the sway never stops";
  for (float p : positives) EXPECT_TRUE(p == 7 || p == 8 || p == 9 || p == 10) << p;
  EXPECT_EQ(positives.size(), 4u) << "7 to 10 all come up, 11 never";
  EXPECT_GE(lowest, -8.0f);
  EXPECT_LE(highest, -6.5f);
  EXPECT_NE(lowest, highest) << "the negative angle is any real value in its range";
  // The light leans toward the angle a little every frame, at the end of the frame.
  EXPECT_GT(std::abs(lamp->transform().eulerAngles().z), 0.1f);
}

// ---------------------------------------------------------------- DolphinJumpAnim

TEST_F(Scenery, DolphinJumpsOnceAndLandsExactlyOnItsPoint) {
  struct Row {
    const char* name;
    bool anti, clockwise;
    ng::Vec3 landing;  // expected
    float yaw;         // of the pose left at the end
  };
  const ng::Vec3 start{0, -1, 10};
  // All rows set the same landing point, but only the anticlockwise jump ends there. With the
  // clockwise flag set the dolphin ends at (124, -40, 90) with a yaw of 95, and the third row
  // shows that this result also holds when both flags are set.
  const std::vector<Row> rows = {
      {"anticlockwise", true, false, {3, -1, 40}, 250},
      {"clockwise", false, true, {124, -40, 90}, 95},
      {"both", true, true, {124, -40, 90}, 95},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ng::SceneObject* dolphin = at("Dolphin", start);
    ng::SceneObject* v = volume("Jump", "Untagged", 0);
    auto* j = v->addComponent<DolphinJumpAnim>();
    j->dolphin = dolphin;
    j->landingPoint = {3, -1, 40};
    j->antiClockWiseDirection = r.anti;
    j->clockWiseDirection = r.clockwise;
    startClock();
    enter(player, 0);
    EXPECT_TRUE(j->jumpFlag);
    stepSeconds(0.5f);
    EXPECT_TRUE(j->jumpNow);
    EXPECT_GT(dolphin->transform().position().y, start.y) << "in the air";
    // The rider has to leave before the later entry can count as a new one.
    leave(player);
    // The jump counter gains 0.47 a second for one direction, so it needs about 2.13 s to reach 1.
    // The 3 s run up to this point cover that, and the landing can then be compared exactly.
    stepSeconds(2.5f);
    EXPECT_GE(j->countT, 1.0f);
    EXPECT_EQ(dolphin->transform().position(), r.landing);
    EXPECT_LT(ng::angle(dolphin->transform().localRotation(), ng::Quat::euler({60, r.yaw, 0})), 0.5f);
    // A second entry starts nothing: the dolphin stays where it landed.
    const float t = j->countT;
    enter(player, 0);
    stepSeconds(0.5f);
    // An unchanged counter shows that no new jump began, which the position alone could not prove
    // early in a jump.
    EXPECT_EQ(j->countT, t);
    EXPECT_EQ(dolphin->transform().position(), r.landing);
    leave(player);
    ng::destroyImmediate(v);
    ng::destroyImmediate(dolphin);
  }
}

TEST_F(Scenery, BothDolphinDirectionsAdvanceTwicePerFrame) {
  ng::SceneObject* dolphin = at("Dolphin", {});
  auto* j = volume("Jump", "Untagged", 0)->addComponent<DolphinJumpAnim>();
  j->dolphin = dolphin;
  j->antiClockWiseDirection = j->clockWiseDirection = true;
  startClock();
  enter(player, 0);
  // The entry and this step get the jump under way, so the difference below covers exactly one
  // running frame.
  step();
  const float before = j->countT;
  step();
  // Both directions add to the same counter, giving 2 x 0.47 / 60 = 0.0157 a frame. A single
  // advance would give 0.0078, far outside the tolerance.
  EXPECT_NEAR(j->countT - before, 2 * 0.47f / 60.0f, 1e-4f);
}

// ---------------------------------------------------------------- HorrorTreeEffect and TriggerChecker

TEST_F(Scenery, OnlyAHorrorTreeTriggerWakesItsTreesAndOnlyOnce) {
  struct Row {
    const char* tag;
    bool wakes;
  };
  for (const Row& r : {Row{"HorrorTree", true}, Row{"Untagged", false}}) {
    SCOPED_TRACE(r.tag);
    std::vector<ng::SceneObject*> trees;
    ng::SceneObject* v = volume("Trigger", r.tag, 0);
    auto* c = v->addComponent<TriggerChecker>();
    for (int i = 0; i < 2; ++i) {
      trees.push_back(at("Tree", {10.0f + i, 3, 5}));
      auto* e = trees.back()->addComponent<HorrorTreeEffect>();
      // The effect starts disabled so that only the trigger can set the tree moving. Left enabled,
      // the trees would sink in the untagged row too.
      e->setEnabled(false);
      // This is the height the tree ends at and not a distance to fall: a tree placed at y = 3
      // stops at exactly -4.
      e->yRange = -4;
      c->horrorTrees.push_back(&trees.back()->transform());
    }
    startClock();
    enter(player, 0);
    EXPECT_EQ(c->horrorTreeFlag, r.wakes);
    stepSeconds(0.5f);
    // The height is taken 0.5 s in, while a woken tree is still on its way. By the next check, at
    // 1.2 s, the fall must be finished.
    const float mid = trees[0]->transform().position().y;
    stepSeconds(0.7f);
    for (ng::SceneObject* t : trees) EXPECT_EQ(t->transform().position().y, r.wakes ? -4.0f : 3.0f);
    if (r.wakes) {
      EXPECT_TRUE(mid < 3.0f && mid > -4.0f) << "sinks over its time: " << mid;
    }
    // Lifting a tree back and walking in again wakes nothing new.
    leave(player);
    // Only the first tree is lifted, since one is enough to show a repeat. If the second entry
    // restarted the effect, the tree would be below 3 again after 0.3 s.
    trees[0]->transform().setPosition({10, 3, 5});
    enter(player, 0);
    stepSeconds(0.3f);
    EXPECT_EQ(trees[0]->transform().position().y, 3.0f);
    leave(player);
    ng::destroyImmediate(v);
    for (ng::SceneObject* t : trees) ng::destroyImmediate(t);
  }
}

TEST_F(Scenery, AHorrorTreeWithNoTimeSinksInItsFirstStep) {
  ng::SceneObject* tree = at("Tree", {0, 3, 0});
  auto* e = tree->addComponent<HorrorTreeEffect>();
  // A fall with no duration must still end at a proper height, so the full depth is expected after
  // a single step.
  e->endTime = 0;
  step();
  EXPECT_EQ(tree->transform().position(), (ng::Vec3{0, -999, 0})) << "the default depth is -999";
}

// ---------------------------------------------------------------- rotators and per-frame movers

TEST_F(Scenery, RotatorFlagsPickTheTurn) {
  struct Row {
    bool cw, acw;
    float yawPerSecond;
  };
  // Each flag adds its own turn, so both together cancel to zero just as neither does.
  for (const Row& r : {Row{true, false, 270}, Row{false, true, -270}, Row{true, true, 0}, Row{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "cw " << r.cw << " acw " << r.acw);
    ng::SceneObject* a = at("Rot", {});
    auto* rs = a->addComponent<RotationScript>();
    rs->clockWiseDirection = r.cw;
    rs->antiClockWiseDirection = r.acw;
    ng::SceneObject* b = at("Axis", {});
    auto* ax = b->addComponent<AxisRotationScript>();
    ax->clockWiseDirection = r.cw;
    ax->antiClockWiseDirection = r.acw;
    ax->rotateInY = true;
    // The first step lets the scripts set their angles. The rotation is measured from the pose
    // after it, over ten further frames.
    step();
    const ng::Quat ra = a->transform().rotation(), rb = b->transform().rotation();
    step(10);
    // At 270 degrees a second, ten frames give 45 degrees. The angle between two rotations has no
    // sign, hence the absolute value; the signs of the stored 90 and -90 are checked separately.
    const float expected = std::abs(r.yawPerSecond * 10 / 60.0f);
    EXPECT_NEAR(ng::angle(ra, a->transform().rotation()), expected, 0.5f);
    EXPECT_NEAR(ng::angle(rb, b->transform().rotation()), expected, 0.5f);
    EXPECT_EQ(rs->clockWiseRotation, r.cw ? 90.0f : 0.0f);
    EXPECT_EQ(ax->antiClockWiseRotation, r.acw ? -90.0f : 0.0f);
    ng::destroyImmediate(a);
    ng::destroyImmediate(b);
  }
}

TEST_F(Scenery, PerFrameMoversCountFramesNotSeconds) {
  ng::SceneObject* up = at("UpDown", {0, 0, 0});
  auto* u = up->addComponent<UpDown>();
  ng::SceneObject* fl = at("Floater", {5, 1, 0});
  // A zero rate removes the floater's own spin about the vertical. The bob checked at the end does
  // not depend on it.
  fl->addComponent<Floater>()->degreesPerSecond = 0;
  step();
  EXPECT_TRUE(u->up);
  EXPECT_EQ(up->transform().position().y, 2.0f) << "two units in its first frame";
  step(9);
  EXPECT_EQ(up->transform().position().y, 20.0f);
  // The phase turns 0.8 s (48 frames) after its first frame.
  step(38);
  EXPECT_TRUE(u->up);
  step();
  EXPECT_TRUE(u->down);
  // The height is read in the frame that switched the phase, so the next frame is the first whose
  // whole movement is downward.
  const float top = up->transform().position().y;
  step();
  EXPECT_EQ(up->transform().position().y, top - 2.0f);
  // The floater bobs about its start on the physics clock.
  EXPECT_EQ(fl->transform().position().x, 5.0f);
  // The bob is a sine of half a unit with a period of 2 s, so the height stays between 0.5 and
  // 1.5. It follows the fixed clock, which can lag the frame clock.
  EXPECT_NEAR(fl->transform().position().y, 1.0f + std::sin(ng::Time::fixedTime() * float(M_PI)) * 0.5f, 1e-4f);
}

TEST_F(Scenery, FloaterTumblesOneDegreeAFrame) {
  ng::SceneObject* fl = at("Floater", {});
  fl->addComponent<Floater>()->degreesPerSecond = 0;
  step();
  const ng::Quat once = fl->transform().rotation();
  // Turned about world x, y (0 here) and z by one degree each.
  EXPECT_LT(ng::angle(once, ng::Quat::euler({1, 0, 1})), 0.05f);
  step(59);
  // One degree about each of two axes makes about 1.41 degrees a frame, or roughly 85 after 60
  // frames. A rate per second would have given under 2 degrees by now.
  EXPECT_GT(ng::angle(ng::Quat::identity(), fl->transform().rotation()), 60.0f) << "one degree a frame, not a second";
}

TEST_F(Scenery, OrbitersTurnAboutTheirPivot) {
  ng::SceneObject* pivot = at("Pivot", {0, 0, 0});
  ng::SceneObject* plane = at("Plane", {10, 5, 0});
  auto* ar = plane->addComponent<AeroplaneRotate>();
  ar->point = pivot;
  ar->speed = 90;
  ng::SceneObject* moon = at("Moon", {0, 0, 4});
  auto* ra = moon->addComponent<RotateAround>();
  ra->target = pivot;
  step();
  EXPECT_EQ(RotateAround::instance.get(), ra);
  stepSeconds(1.0f);
  const ng::Vec3 p = plane->transform().position();
  // The pivot is at the origin, so the distance in the ground plane must stay at the starting 10
  // while the height stays at 5.
  EXPECT_NEAR(std::hypot(p.x, p.z), 10.0f, 1e-3f);
  EXPECT_EQ(p.y, 5.0f);
  // A positive turn about the vertical goes clockwise seen from above: +x to -z.
  EXPECT_NEAR(std::atan2(-p.z, p.x) * 180 / float(M_PI), 90.0f, 3.0f) << "a quarter turn";
  EXPECT_NEAR(moon->transform().position().length(), 4.0f, 1e-3f);
  // Without its target the orbiter stays put.
  ng::destroyImmediate(pivot);
  // The position is read after the pivot is gone, so any movement in the next five frames shows up
  // as a difference.
  const ng::Vec3 m = moon->transform().position();
  step(5);
  EXPECT_EQ(moon->transform().position(), m);
}

TEST_F(Scenery, FeathersFanOutByTheirFlags) {
  struct Row {
    bool ltr, rtl;
    float z;
  };
  for (const Row& r : {Row{true, false, 90}, Row{false, true, -90}, Row{true, true, 0}}) {
    ng::SceneObject* card = at("Card", {});
    // The card starts at 33 degrees, which is none of the expected results. In the row with both
    // flags, 0 therefore proves that the card was turned and not left alone.
    card->transform().setEulerAngles({0, 0, 33});
    auto* p = at("Peacock", {})->addComponent<PeacockFeathersEffect>();
    p->cardObjects = {card};
    p->leftToRight = r.ltr;
    p->rightToLeft = r.rtl;
    step();
    EXPECT_LT(offBy(card->transform(), {0, 0, r.z}), 0.01f);
    EXPECT_EQ(p->toRotations.size(), 1u);
  }
}

TEST_F(Scenery, AnEagleTiltsItsBranchAndIsGoneLater) {
  ng::SceneObject* flag = at("Flag", {});
  auto* s = volume("Nest", "Untagged", 0)->addComponent<SetRotationScript>();
  s->objToRotate = flag;
  ng::SceneObject* eagle = standIn("Eagle", "Eagle");
  // The handle turns false once the eagle is destroyed. The plain pointer could not be tested for
  // that.
  ng::Handle<ng::SceneObject> h = eagle;
  startClock();
  enter(player, 0);
  EXPECT_LT(offBy(flag->transform(), {0, 0, 0}), 0.01f) << "only an eagle tilts it";
  leave(player);
  enter(eagle, 0);
  EXPECT_LT(offBy(flag->transform(), {-20, 0, 0}), 0.01f);
  // The two waits bracket the removal: the eagle is still there after 3.0 s and gone after 3.6 s.
  stepSeconds(3.0f);
  EXPECT_TRUE(h);
  stepSeconds(0.6f);
  EXPECT_FALSE(h) << "removed 3.5 s after it flew in";
}

TEST_F(Scenery, TheLookAtSignScalesByTheRidersLaneOnceTheGameStarted) {
  struct Row {
    float riderX;
    ng::Vec3 scale;  // what it settles on
  };
  // The scale depends on the distance from the middle, so 6 and -6 agree, as do 9 and -9. At 8.55,
  // between those two lanes, the sign settles on the same scale as for a rider in the middle. The
  // z scale stays at 0.3 throughout.
  const std::vector<Row> rows = {
      {0, {0.1f, 0.2f, 0.3f}},     {6, {0.115f, 0.112f, 0.3f}},  {-6, {0.115f, 0.112f, 0.3f}},
      {9, {0.15f, 0.12f, 0.3f}},   {-9, {0.15f, 0.12f, 0.3f}},   {8.55f, {0.1f, 0.2f, 0.3f}},
  };
  ng::SceneObject* cam = at("Camera", {0, 5, -10});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.riderX);
    ng::SceneObject* rider = at("Rider", {r.riderX, 0, 0});
    ng::SceneObject* sign = at("Sign", {0, 2, 10});
    // The starting x scale of 0.2 matches none of the expected results, so each row must really
    // change it.
    sign->transform().setLocalScale({0.2f, 0.2f, 0.3f});
    auto* l = sign->addComponent<LookAtScript>();
    l->Player = rider;
    l->mainCamera = cam;
    l->turnScaling = true;
    GlobalValues::gameStarted = false;
    step(30);
    EXPECT_EQ(sign->transform().localScale(), (ng::Vec3{0.2f, 0.2f, 0.3f})) << "waits for the game";
    GlobalValues::gameStarted = true;
    stepSeconds(3.0f);
    EXPECT_LT(ng::distance(sign->transform().localScale(), r.scale), 1e-3f);
    // It faces the camera.
    const ng::Vec3 toCam = cam->transform().position() - sign->transform().position();
    EXPECT_LT(ng::angle(sign->transform().forward(), toCam), 0.5f);
    // The flag is global, so it is cleared before the next row or test can see it.
    GlobalValues::gameStarted = false;
    ng::destroyImmediate(sign);
    ng::destroyImmediate(rider);
  }
}

// ---------------------------------------------------------------- missing references

TEST_F(Scenery, AMissingReferenceSkipsItsStepWithOneLine) {
  // The capture is opened before any component exists, so that messages from their first frame are
  // caught.
  ng::LogCapture log;
  at("Boat", {})->addComponent<BoatIdleAnimation>();
  at("Plane", {})->addComponent<AeroplaneRotate>();
  at("Rock", {})->addComponent<RockLarge>();
  auto* j = volume("Jump", "Untagged", 0)->addComponent<DolphinJumpAnim>();
  j->antiClockWiseDirection = true;
  startClock();
  enter(player, 0);
  // About sixty frames pass here, so a script that reported its missing reference each frame would
  // be counted many times.
  stepSeconds(1.0f);
  int boat = 0, plane = 0, rock = 0, dolphin = 0;
  for (const std::string& l : log.lines()) {
    boat += l.find("BoatIdleAnimation on 'Boat': 'vehicle' is not set") != std::string::npos;
    plane += l.find("AeroplaneRotate on 'Plane': 'point' is not set") != std::string::npos;
    rock += l.find("RockLarge on 'Rock': 'mainCamera' is not set") != std::string::npos;
    dolphin += l.find("DolphinJumpAnim on 'Jump': 'dolphin' is not set") != std::string::npos;
  }
  EXPECT_EQ(boat, 1);
  EXPECT_EQ(plane, 1);
  EXPECT_EQ(rock, 1);
  EXPECT_EQ(dolphin, 1);
  // Entering the trigger without a dolphin must not leave the jump marked as running.
  EXPECT_FALSE(j->jumpNow);
}

}  // namespace
