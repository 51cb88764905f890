// The car sample's driver hands: which grips each hand lies between as the steering wheel turns, when it
// lets go, and the animator's "rightOpen" and "leftOpen".
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "rider/CarSample.h"
#include "support/engine_fixture.h"

namespace {

using CarHands = ngtest::EngineTest;

// First checks the pose as a plain function of the wheel angle, then checks in the loaded scene
// that the same pose reaches the component and its animator.
TEST_F(CarHands, TheHandsLetGoAndGripAgainBandByBand) {
  // In these rows a hand is open just when it goes back to grip 1 from grip 3 or 5, and never both
  // hands at once: at 75 the right goes 3 to 1 while the left stays closed from 3 to 5.
  struct Case {
    float angle;
    int rightFrom, rightTo;
    bool rightOpen;
    int leftFrom, leftTo;
    bool leftOpen;
  } cases[] = {
      {0, 1, 3, false, 1, 3, false},   {30, 1, 3, false, 1, 3, false},   {75, 3, 1, true, 3, 5, false},
      {100, 1, 1, false, 5, 5, false}, {130, 1, 3, false, 5, 1, true},   {170, 3, 5, false, 1, 1, false},
      {195, 5, 1, true, 1, 1, false},  {250, 1, 3, false, 1, 3, false},  {-75, 3, 5, false, 3, 1, true},
      {-500, 1, 3, false, 1, 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    const hands::Pose p = hands::poseFor(k.angle);
    EXPECT_EQ(p.right.from, k.rightFrom);
    EXPECT_EQ(p.right.to, k.rightTo);
    EXPECT_EQ(p.right.open, k.rightOpen);
    EXPECT_EQ(p.left.from, k.leftFrom);
    EXPECT_EQ(p.left.to, k.leftTo);
    EXPECT_EQ(p.left.open, k.leftOpen);
  }
  EXPECT_FLOAT_EQ(hands::poseFor(30).right.t, 0.5f);
  EXPECT_FLOAT_EQ(hands::poseFor(-500).left.t, 1.0f) << "the wheel stops at 340 degrees";

  ASSERT_TRUE(engine().loadSceneNow("CarSample", ng::LoadMode::Single));
  car* theCar = ng::SceneObject::find("Car")->getComponent<car>();
  step();
  hands* h = ng::SceneObject::find("Driver")->getComponent<hands>();
  ASSERT_NE(h, nullptr);
  // With the controls off, the angle written next still lies in the 75 degree band when the hands
  // read it during the step.
  theCar->controlled = false;
  theCar->wheelAngle = 75;
  step();
  EXPECT_TRUE(h->rightOpen);
  ng::Animator* a = h->animator.get();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->getBool("rightOpen"));
  EXPECT_FALSE(a->getBool("leftOpen"));
}

}  // namespace
