// The chosen rider: the spawner picks the template of the saved rider choice and places it under its
// parent with the template's own pose; the selection screen shows one model at a time.
#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "rider/SelectedPlayerInitializer.h"
#include "support/engine_fixture.h"

using ngtest::EngineTest;

namespace {
// Three small templates stand in for riders 1..3; the parent sits away from the origin so that a copy
// placed by world pose would show.
const char* kScene = R"({"objects": [
  {"name": "BikeParent", "position": [10, 2, 0], "scale": [2, 2, 2]},
  {"name": "Spawner", "components": [{"type": "SelectedPlayerInitializer",
    "playerPrefabs": ["templates/OpponentWreck.json", "templates/BlastPieces.json", "templates/OpponentDebris.json"],
    "bikeParent": {"ref": "BikeParent"}}]}
]})";
}  // namespace

TEST_F(EngineTest, TheSpawnerPlacesTheSavedRiderUnderItsParentAndLeavesTwoSecondsLater) {
  struct Case {
    int saved;  // -1: nothing saved
    const char* rider;
  };
  for (Case c : {Case{-1, "OpponentWreck"}, Case{0, "OpponentWreck"}, Case{3, "OpponentDebris"}, Case{2, "BlastPieces"},
                 Case{4, "OpponentWreck"}, Case{-5, "OpponentWreck"}}) {
    SCOPED_TRACE(c.saved);
    startEngine();
    if (c.saved != -1) ng::Prefs::setInt("selectedPlayer", c.saved);
    build(kScene);
    auto* spawner = SelectedPlayerInitializer::instance.get();
    ASSERT_NE(spawner, nullptr);
    ng::SceneObject* rider = spawner->player.get();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->name(), c.rider);
    ng::SceneObject* parent = ng::SceneObject::find("BikeParent");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(rider->transform().parent(), &parent->transform());
    EXPECT_NEAR(ng::distance(rider->transform().localPosition(), ng::Vec3{0, 0, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(ng::distance(rider->transform().localScale(), ng::Vec3{1, 1, 1}), 0.0f, 1e-5f);
    step();
    stepSeconds(1.9f);
    EXPECT_NE(ng::SceneObject::find("Spawner"), nullptr);
    stepSeconds(0.2f);
    EXPECT_EQ(ng::SceneObject::find("Spawner"), nullptr) << "the spawner leaves 2 s after its first frame";
    EXPECT_NE(ng::SceneObject::find("BikeParent"), nullptr);
  }
}

// Today's one rider: the shipped spawner lists the race bike, which names its own parts for the
// runner-mode rider.
TEST_F(EngineTest, TheShippedSpawnerSpawnsTheRaceBikeWithItsPartsNamed) {
  ng::Prefs::setInt("selectedPlayer", 6);
  ASSERT_NE(ng::instantiate(ng::Assets::load<ng::Template>("templates/RiderSpawner.json")), nullptr);
  ng::SceneObject* rider = SelectedPlayerInitializer::instance->player.get();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(rider->name(), "RaceBike");
  auto* parts = rider->getComponent<BikeRefHolder>();
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(BikeRefHolder::instance.get(), parts);
  ASSERT_TRUE(parts->motorCycle_frontWheel && parts->PlayerMainBody);
  EXPECT_EQ(parts->motorCycle_frontWheel->transform().parent(), &rider->transform());
  EXPECT_EQ(parts->PlayerMainBody->name(), "Rider");
}

TEST_F(EngineTest, ASpawnerWithNoRidersSaysSoAndSpawnsNothing) {
  build(R"({"objects": [{"name": "Spawner", "components": [{"type": "SelectedPlayerInitializer"}]}]})");
  ASSERT_NE(SelectedPlayerInitializer::instance.get(), nullptr);
  EXPECT_FALSE(SelectedPlayerInitializer::instance->player);
}

TEST_F(EngineTest, TheSelectionScreenShowsOnlyTheChosenModel) {
  build(R"({"objects": [{"name": "M0"}, {"name": "M1"}, {"name": "M2"},
    {"name": "Selection", "components": [{"type": "PlayerModelSelection",
      "playerModels": [{"ref": "M0"}, {"ref": "M1"}, {"ref": "M2"}]}]}]})");
  auto* selection = PlayerModelSelection::instance.get();
  ASSERT_NE(selection, nullptr);
  struct Case {
    int index;
    bool shown[3];
  };
  for (Case c : {Case{1, {false, true, false}}, Case{0, {true, false, false}}, Case{3, {false, false, false}},
                 Case{-1, {false, false, false}}, Case{2, {false, false, true}}}) {
    SCOPED_TRACE(c.index);
    selection->ChangePlayerModelOnButtonClick(c.index);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(selection->playerModels[i]->activeSelf(), c.shown[i]) << i;
  }
}
