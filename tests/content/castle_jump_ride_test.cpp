// The castle jumps of Level1 and HazardGallery ridden headless by the committed input script alone: the
// accelerate button held by pointer events from half a second in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "rider/BikeController.h"
#include "rider/BodyTrigger.h"
#include "support/race_fixture.h"

namespace {

const std::string kScript = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/castle-jump.input";

struct Ride {
  int jumpLine = -1, flipLine = -1, flips = 0;
  int score = 0;
  float endX = 0, endPitch = 0;
  int upsideDownOnTheGround = 0;
  float maxHeight = 0;
  bool crashed = false;
};

class CastleJumpRide : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
  }
  // Plays the script from the engine's first frame, as `nitroghost --input` does, until the bike is past x.
  Ride ride(const char* scene, float untilX) {
    Ride r;
    ng::LogCapture log;
    auto* input = engine().system<ng::Input>();
    EXPECT_TRUE(input && input->loadScript(kScript));
    EXPECT_TRUE(engine().loadSceneNow(scene));
    step();
    BikeController* bike = BikeController::instance.get();
    EXPECT_TRUE(bike);
    if (!bike) return r;
    bool launched = false;
    for (int i = 0; i < 4000 && bike->bodyTransform().position().x < untilX; ++i) {
      step();
      launched = launched || log.contains("isCastleJump");
      const float z = bike->bodyTransform().eulerAngles().z;
      const float pitch = z > 180 ? z - 360 : z;
      if (launched && std::fabs(pitch) > 100 && bike->bodyTransform().position().y < 1.2f) ++r.upsideDownOnTheGround;
      if (launched) r.maxHeight = std::max(r.maxHeight, bike->bodyTransform().position().y);
      r.endPitch = pitch;
    }
    for (int i = 0; i < static_cast<int>(log.lines().size()); ++i) {
      const std::string& line = log.lines()[i];
      if (line == "isCastleJump" && r.jumpLine < 0) r.jumpLine = i;
      if (line == "FLIP") {
        if (r.flipLine < 0) r.flipLine = i;
        ++r.flips;
      }
    }
    // Coins on the way add their own points; the flip's are what is left.
    CoinManager* pickUps = bike->object().getComponentInChildren<CoinManager>();
    r.score = GamePlayUIManager::score - (pickUps ? GamePlayUIManager::coinsCollected * pickUps->CoinScore : 0);
    r.crashed = BikeController::crashed;
    r.endX = bike->bodyTransform().position().x;
    return r;
  }
};

TEST_F(CastleJumpRide, Level1sHeldRunIsThrownOverTheCastleScoresTheFlipAndRidesToTheFinish) {
  // The finish line stands at x 705.
  const Ride r = ride("Level1", 710);
  ASSERT_GE(r.jumpLine, 0) << "the launch";
  EXPECT_GT(r.flipLine, r.jumpLine) << "the flip is scored after the launch";
  EXPECT_EQ(r.flips, 1);
  EXPECT_EQ(r.score, 200);
  EXPECT_GE(r.endX, 710.0f);
  EXPECT_FALSE(r.crashed);
  EXPECT_EQ(r.upsideDownOnTheGround, 0) << "it lands on its wheels";
  EXPECT_LT(std::fabs(r.endPitch), 45.0f);
}

TEST_F(CastleJumpRide, TheGallerysHeldRunIsThrownOverItsFirstBayScoresTheFlipAndLands) {
  const Ride r = ride("HazardGallery", 650);
  ASSERT_GE(r.jumpLine, 0) << "the launch";
  EXPECT_GT(r.flipLine, r.jumpLine);
  EXPECT_EQ(r.flips, 1);
  EXPECT_EQ(r.score, 200);
  EXPECT_GT(r.maxHeight, 10.0f) << "thrown high over the castle";
  EXPECT_EQ(r.upsideDownOnTheGround, 0);
  EXPECT_FALSE(r.crashed);
}

}  // namespace
