// The rider's celebration: never by itself on a plain level, once on a boss level until the level
// content clears the flag, particles out and the knocked-off flag cleared 1.5 s later. Apart from the
// other effects: the clip and the texture headers each name their own wrap mode.
#include <gtest/gtest.h>

#include <string>

#include "content/RollOn.h"
#include "flow/GameManager.h"
#include "platform/anim/animation.h"
#include "rider/PlayerAnimation.h"
#include "support/engine_fixture.h"

namespace {

// ---------------------------------------------------------------- Celebration

class Celebration : public ngtest::EngineTest {
 protected:
  void TearDown() override {
    PlayerAnimation::only_Once = false;
    RollOn::oppRollOnFlag = false;
    EngineTest::TearDown();
  }
};

TEST_F(Celebration, PlaysOnceOnABossLevelUntilTheFlagClearsAndPutsTheParticlesOut) {
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss level" : "plain level");
    startEngine();
    PlayerAnimation::only_Once = false;
    RollOn::oppRollOnFlag = true;
    auto* gm = engine().createObject("GM")->addComponent<GameManager>();
    gm->isBossLevel = boss;
    ng::SceneObject* rider = engine().createObject("Rider");
    auto* anim = rider->addComponent<ng::Animation>();
    anim->playAutomatically = false;
    std::string error;
    anim->addClip(ng::AnimationClip::parse(R"({"name": "Take 001", "length": 1, "curves": []})", "t", error));
    ng::SceneObject* particles = engine().createObject("Particles");
    auto* pa = rider->addComponent<PlayerAnimation>();
    pa->anim = anim;
    pa->particles = particles;
    step();
    EXPECT_FLOAT_EQ(anim->state("Take 001")->speed, 4.8f);
    EXPECT_EQ(anim->isPlaying("Take 001"), boss);
    stepSeconds(0.5f);
    EXPECT_EQ(pa->count, boss ? 1 : 0);
    EXPECT_EQ(particles->activeSelf(), boss);
    stepSeconds(1.2f);
    EXPECT_FALSE(particles->activeSelf());
    EXPECT_EQ(RollOn::oppRollOnFlag, !boss);
    stepSeconds(1);
    EXPECT_EQ(pa->count, boss ? 1 : 0);
    PlayerAnimation::only_Once = false;
    step(2);
    EXPECT_EQ(pa->count, boss ? 2 : 0);
  }
}

TEST_F(Celebration, TheKnockOffWaitsClearTheOnceFlagAQuarterSecondLater) {
  auto* roll = engine().createObject("Enemy")->addComponent<RollOn>();
  step();
  for (bool left : {true, false}) {
    PlayerAnimation::only_Once = true;
    roll->startRoutine(left ? roll->wait_hereNow() : roll->please_Wait());
    stepSeconds(0.2f);
    EXPECT_TRUE(PlayerAnimation::only_Once);
    stepSeconds(0.1f);
    EXPECT_FALSE(PlayerAnimation::only_Once);
  }
}

}  // namespace
