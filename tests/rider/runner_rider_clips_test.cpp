// The runner rider of "level1" as shipped: the bike animator's two states move the lean node, and the
// finish plays one of the two "End_anim" clips on the rider's body.
#include <gtest/gtest.h>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "rider/MovementController.h"
#include "support/engine_fixture.h"

namespace {

class RunnerRiderClips : public ngtest::EngineTest {
 protected:
  MovementController* load() {
    // Straight into play, as on a second visit.
    ng::Prefs::setInt("home", 0);
    EXPECT_TRUE(engine().loadSceneNow("level1"));
    // The rider takes its body's clips a second after it starts.
    stepSeconds(1.2f);
    auto riders = ng::findObjectsOfType<MovementController>();
    return riders.empty() ? nullptr : riders.front();
  }
};

TEST_F(RunnerRiderClips, TheLandingBobSinksTheLeanNodeAndSettlesBack) {
  MovementController* rider = load();
  ASSERT_TRUE(rider);
  ng::Animator* bike = rider->bikeAnimator.get();
  ASSERT_TRUE(bike) << "the rider's bikeAnimator is authored";
  EXPECT_EQ(bike->currentStateName(), "stillBike");
  ng::Transform& lean = bike->transform();
  bike->play("dropEffectBike");
  stepSeconds(0.15f);
  EXPECT_LT(lean.localPosition().y, -0.1f) << "sunk on the landing";
  stepSeconds(0.6f);
  EXPECT_NEAR(lean.localPosition().y, 0.0f, 0.02f);
  bike->play("stillBike");
  step(3);
  EXPECT_NEAR(lean.localPosition().y, 0.0f, 1e-4f);
}

TEST_F(RunnerRiderClips, TheFinishPlaysAnEndClipOnTheBody) {
  MovementController* rider = load();
  ASSERT_TRUE(rider);
  ng::Animation* body = rider->playermain_anim.get();
  ASSERT_TRUE(body) << "the body's clips were taken from the rider template";
  ASSERT_TRUE(body->state("End_anim1"));
  ASSERT_TRUE(body->state("End_anim2"));
  ng::Transform* arms = rider->playermain_body->transform().find("Arms");
  ng::Transform* torso = rider->playermain_body->transform().find("Torso");
  ASSERT_TRUE(arms && torso);
  rider->playerFinishAnim();
  // The end clips play at 4.5 times their speed: a second-long clip is over in well under half a second.
  stepSeconds(0.5f);
  const bool armsUp = arms->localRotation().eulerAngles().x > 180.0f;  // -70 degrees
  const bool leaningBack = torso->localRotation().eulerAngles().x > 180.0f;  // -15 degrees
  EXPECT_TRUE(armsUp != leaningBack) << "one of the two finish poses";
}

}  // namespace
