// The podium: column heights by place, the shared line-up of opponent 3's and the player's figures, the
// wider column offset of opponent 1, the camera slide for the player's figure only, the crown slot, the
// badges and the single forward kick.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "replay/Podium.h"
#include "replay/RecordingManager.h"
#include "replay/TrackTarget.h"
#include "rider/CameraEffects.h"
#include "rider/FinishPoint.h"
#include "rider/SmoothFollow.h"
#include "support/engine_fixture.h"
#include "support/race_fixture.h"

namespace {

// Builds podium figures from small scene descriptions, plays their placing on the engine's clock
// and reads back where figure, column and badge ended up. The usual path is badges() where badges
// matter, figure(), a step, PlayAnimation with a place, then stepSeconds long enough for the part
// under test. Figures affect each other through statics such as count, firstDummyXValue and the
// crown list, so these are cleared before a test and the order of PlayAnimation calls can change
// the result.
class Podium : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    ngtest::EngineTest::SetUp();
    DummyVehicle::count = 0;
    DummyVehicle::firstDummyXValue = 0;
    FinishPoint::finishPos = 0;
    TrackTarget::crowns.clear();
    RankPosHandler::instance.reset();
  }
  void TearDown() override {
    TrackTarget::crowns.clear();
    RankPosHandler::instance.reset();
    ngtest::EngineTest::TearDown();
  }
  // Serial 4 gives the player's type and every other serial an opponent's. The ref paths start at
  // the root's own name, so the name is spliced into each of them as well as into the object
  // itself.
  DummyVehicle* figure(const std::string& name, int serial, float x) {
    const std::string type = serial == 4 ? "DummyPlayer" : "DummyOpponent";
    auto roots = build(R"({"objects": [{"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
                       R"(, 0, 2], "components": [{"type": ")" + type + R"(", "serialNum": )" + std::to_string(serial) +
                       R"(, "rotateY": {"ref": ")" + name + R"(/Rot"}, "body": {"ref": ")" + name +
                       R"(/Rot/Body"}, "progressCube": {"ref": ")" + name + R"(/Col"}}], "children": [{"name": "Rot",
                       "children": [{"name": "Body"}]}, {"name": "Col", "children": [{"name": "Grow"}]}]}]})");
    return roots.empty() ? nullptr : roots[0]->getComponent<DummyVehicle>();
  }
  RankPosHandler* badges() {
    // The badges start inactive, so an active one later proves that a placing switched it on. Each
    // yPos is the column height of that place plus 0.5, for example 1.5 + 0.5 = 2.0 for second
    // place.
    auto roots = build(R"({"objects": [{"name": "Ranks", "components": [{"type": "RankPosHandler",
      "ranks": [{"ref": "Ranks/B1"}, {"ref": "Ranks/B2"}, {"ref": "Ranks/B3"}, {"ref": "Ranks/B4"}],
      "spawnPos": [0.5, 0, -0.5], "yPos": [2.5, 2.0, 1.5, 1.5]}],
      "children": [{"name": "B1", "active": false}, {"name": "B2", "active": false}, {"name": "B3", "active": false},
                   {"name": "B4", "active": false}]}]})");
    return roots[0]->getComponent<RankPosHandler>();
  }
  // Gives the Col object, which carries the position and the badge. The height is read from its
  // Grow child's scale instead.
  static ng::Transform* column(DummyVehicle* d) { return &d->progressCube->transform(); }
};

TEST_F(Podium, ColumnsGrowByPlaceAndCarryTheirBadge) {
  RankPosHandler* ranks = badges();
  std::vector<DummyVehicle*> figs;
  // All four use serial 2, so the place is the only thing that can make their heights differ.
  for (int place = 1; place <= 4; ++place) figs.push_back(figure("F" + std::to_string(place), 2, 100.0f * place));
  step();
  for (int place = 1; place <= 4; ++place) figs[static_cast<size_t>(place - 1)]->PlayAnimation(place);
  // Long enough for the one-second line-up and the column's growth after it. The tests that need
  // only the line-up stop at 1.1 s.
  stepSeconds(2.2f);
  const float heights[] = {2.0f, 1.5f, 1.0f, 1.0f};
  for (int place = 1; place <= 4; ++place) {
    SCOPED_TRACE(place);
    DummyVehicle* d = figs[static_cast<size_t>(place - 1)];
    EXPECT_EQ(DummyVehicle::columnHeight(place), heights[place - 1]);
    ng::Transform* grow = column(d)->children().front();
    EXPECT_NEAR(grow->localScale().y, heights[place - 1], 1e-3);
    EXPECT_TRUE(d->progressCube->activeSelf());
    ng::SceneObject* badge = ranks->ranks[static_cast<size_t>(place - 1)].get();
    EXPECT_TRUE(badge->activeSelf());
    // The badge has left its Ranks parent for the column, so the local x and y below are measured
    // from the column.
    EXPECT_EQ(badge->transform().parent(), column(d));
    EXPECT_NEAR(badge->transform().localPosition().y, ranks->yPos[static_cast<size_t>(place - 1)], 1e-4);
    EXPECT_NEAR(badge->transform().localPosition().x, 0.5f, 1e-4);
    EXPECT_NEAR(d->transform().position().y, 3.0f, 1e-4) << "3 above the finish marker";
  }
}

TEST_F(Podium, OpponentThreeAndThePlayerShareTheLineUpAndOpponentOneStandsWider) {
  DummyVehicle* opp3 = figure("Opp3", 3, 10);
  DummyVehicle* player = figure("Player", 4, 30);
  DummyVehicle* opp1 = figure("Opp1", 1, 0);
  DummyVehicle* opp2 = figure("Opp2", 2, 60);
  step();
  // Opponent 3 must play before the player here. It goes from 10 to 50 and fixes the shared x; the
  // player, starting at 30, would reach 70 alone but ends at 50 too. The other two keep their own
  // start plus 40: 0 to 40 and 60 to 100.
  opp3->PlayAnimation(2);
  player->PlayAnimation(1);
  opp1->PlayAnimation(3);
  opp2->PlayAnimation(4);
  stepSeconds(1.1f);
  EXPECT_NEAR(opp3->transform().position().x, 50, 1e-3);
  EXPECT_NEAR(player->transform().position().x, 50, 1e-3) << "the first of the two sets the shared x";
  EXPECT_NEAR(opp1->transform().position().x, 40, 1e-3);
  EXPECT_NEAR(opp2->transform().position().x, 100, 1e-3);
  // The column takes the figure's x as the line-up ends (up to one frame of the move short of it).
  const float off1 = column(opp1)->position().x - 40, off2 = column(opp2)->position().x - 100;
  // At 40 units a second, a sixtieth of a second is about 0.67, which the 0.7 tolerance takes in.
  EXPECT_NEAR(off1, 6, 0.7) << "opponent 1's column stands 6 aside";
  EXPECT_NEAR(off2, 4, 0.7);
  // Both columns fall short by the same part of a frame, so it cancels in the difference and 6 - 4
  // = 2 can be checked tightly.
  EXPECT_NEAR(off1 - off2, 2, 1e-3) << "both moved 40 in the second";
  EXPECT_NEAR(column(player)->position().x - 50, 4, 0.7);
  EXPECT_EQ(DummyVehicle::count, 4);
}

TEST_F(Podium, OnlyThePlayersFigureSlidesTheCameraForItsPlace) {
  auto roots = build(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "SmoothFollow"}]}]})");
  SmoothFollow* follow = roots[0]->getComponent<SmoothFollow>();
  DummyVehicle* opp = figure("Opp", 2, 0);
  step();
  opp->PlayAnimation(1);
  stepSeconds(1.1f);
  // Even a first place leaves the camera alone when the figure is an opponent's.
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(roots[0]->getComponent<CameraEffect>(), nullptr);
  for (int place : {1, 4}) {
    SCOPED_TRACE(place);
    // SetUp runs once for the whole test, so the loop clears these itself; otherwise the figure of
    // the earlier pass would influence this one's line-up.
    DummyVehicle::count = 0;
    DummyVehicle::firstDummyXValue = 0;
    DummyVehicle* player = figure("Player", 4, 0);
    step();
    player->PlayAnimation(place);
    stepSeconds(1.1f);
    EXPECT_FALSE(follow->enabled());
    auto effects = roots[0]->getComponents<CameraEffect>();
    ASSERT_FALSE(effects.empty());
    // The effect of the earlier pass may still be on the camera, so the last one in the list is
    // read.
    EXPECT_FLOAT_EQ(effects.back()->dur, place == 1 ? 2.0f : 0.5f);
    // Following is switched on again so that the next pass can show it being switched off.
    follow->setEnabled(true);
  }
}

TEST_F(Podium, AFirstPlacePlayerFigureTakesTheCrownSlotWhenTheListHasIt) {
  // The player's slot is index 3, so four entries are the fewest that contain it. With four, the
  // insertion pushes the old entry 3 to index 4 and the size becomes 5; with three, the list stays
  // as it was.
  for (size_t filled : {4u, 3u}) {
    SCOPED_TRACE(filled);
    TrackTarget::crowns.assign(filled, {});
    DummyVehicle* player = figure("Player", 4, 0);
    step();
    player->PlayAnimation(1);
    // No step comes between PlayAnimation and these checks: the insertion has to happen within the
    // call.
    if (filled == 4) {
      ASSERT_EQ(TrackTarget::crowns.size(), 5u);
      EXPECT_EQ(TrackTarget::crowns[3].get(), &player->body->transform());
    } else {
      EXPECT_EQ(TrackTarget::crowns.size(), 3u) << "no slot for the player: nothing is inserted";
    }
  }
}

TEST_F(Podium, APlaceOutsideOneToFourGetsNoBadge) {
  RankPosHandler* ranks = badges();
  DummyVehicle* d = figure("F", 2, 0);
  step();
  ng::LogCapture log;
  // Place 5 still runs for the full time, so a badge switched on late in the sequence would be
  // noticed too.
  d->PlayAnimation(5);
  stepSeconds(2.2f);
  EXPECT_EQ(log.count("place 5 has no badge"), 1);
  for (const auto& b : ranks->ranks) EXPECT_FALSE(b->activeSelf());
}

TEST_F(Podium, TheFirstGroundContactKicksTheFigureForwardOnce) {
  // Gravity is off and the contact is handed over by a direct call, so the kick is the only thing
  // that changes the velocity.
  auto roots = build(R"({"objects": [{"name": "Fig", "components": [{"type": "Rigidbody", "mass": 100, "useGravity": false},
    {"type": "BoxCollider"}, {"type": "DummyDrag"}]}, {"name": "Ground", "tag": "ground", "components": [{"type": "BoxCollider"}]}]})");
  auto* drag = roots[0]->getComponent<DummyDrag>();
  auto* rb = roots[0]->getComponent<ng::Rigidbody>();
  step();
  ng::Collision hit;
  hit.object = roots[1];
  drag->onCollisionEnter(hit);
  step();
  EXPECT_NEAR(rb->velocity().z, 25.0f, 0.5f) << "an impulse of 2500 on a mass of 100";
  // A second kick would bring the speed to 50.
  drag->onCollisionEnter(hit);
  step();
  EXPECT_NEAR(rb->velocity().z, 25.0f, 0.5f) << "later contacts do nothing";
  EXPECT_TRUE(drag->hit);
}

TEST_F(Podium, TheLineUpStartsEachFigureOnTheSpotOfItsRowAndTellsItThePlace) {
  // x = 500 is far from both spots, so a figure that was never moved to its spot would end at 540
  // and not at 140.
  DummyVehicle* player = figure("Player", 4, 500);
  auto roots = build(R"({"objects": [{"name": "Lineup", "components": [{"type": "PodiumLineUp",
    "spots": [{"ref": "Lineup/S1"}, {"ref": "Lineup/S2"}]}],
    "children": [{"name": "S1", "position": [100, 0, 1]}, {"name": "S2", "position": [100, 0, 4]}]}]})");
  // Only the player's figure is linked, which leaves three of the four rows without one.
  roots[0]->getComponent<PodiumLineUp>()->playerFigure = &player->object();
  ngtest::resetRaceStatics();
  auto* hud = engine().createObject("HUD")->addComponent<GamePlayUIManager>();
  step();
  hud->playerRank = 2;
  GamePlayUIManager::WIN_STATUS = Lost;
  ng::LogCapture log;
  stepSeconds(0.4f);
  // Without the opponents' figures only the player's row lines up, from the second row's spot.
  EXPECT_EQ(log.count("PodiumLineUp: no figure for row"), 3);
  // The two spots differ only in z, 1 and 4, so z tells which row was used. The line-up moves
  // along x and leaves it unchanged.
  EXPECT_NEAR(player->transform().position().z, 4.0f, 1e-3f);
  stepSeconds(2.0f);
  EXPECT_NEAR(player->transform().position().x, 140.0f, 1e-3f) << "40 on from the spot";
  EXPECT_NEAR(column(player)->children().front()->localScale().y, DummyVehicle::columnHeight(2), 1e-3f);
  // Rank and win status are race-wide statics, so they are cleared again for the tests that
  // follow.
  ngtest::resetRaceStatics();
}

}  // namespace
