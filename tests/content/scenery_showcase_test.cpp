// The scenery showcase played by the game executable for 20 s, and its generator gives the committed
// bytes again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/scripted_run.h"
#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;

float at(const nlohmann::json& o, int axis) { return o.at("position")[axis].get<float>(); }

TEST(SceneryShowcase, TwentySecondsMoveEveryTravellerAndHoldTheCarAtItsMarker) {
  ngtest::ScriptedRun run;
  run.run({"--headless", "--scene", "SceneryShowcase", "--frames", "1200"});
  ASSERT_EQ(run.exitCode, 0);
  // The rider rode its path through every trigger.
  const nlohmann::json& rider = run.object("Rider");
  ASSERT_FALSE(rider.is_null());
  EXPECT_GT(at(rider, 0), 180.0f);
  EXPECT_EQ(at(rider, 2), 0.0f);
  // Its triggers sank the trees and sent the dolphins and the shark off.
  for (const char* tree : {"HorrorTree0", "HorrorTree1", "HorrorTree2"}) EXPECT_EQ(at(run.object(tree), 1), -9.0f) << tree;
  EXPECT_NEAR(at(run.object("DolphinPod"), 0), 70.0f, 0.05f) << "at the end of its path";
  EXPECT_NEAR(at(run.object("DolphinPod"), 2), -44.0f, 0.05f);
  const nlohmann::json& jumper = run.object("JumpingDolphin");
  EXPECT_EQ(at(jumper, 2), -34.0f) << "landed";
  EXPECT_GT(at(run.object("Shark"), 0), 70.0f) << "on its looping path";
  // Travellers that start on their own: the ferry on local points, the circling shark, the eagles.
  const nlohmann::json& ferry = run.object("FerryLane/Ferry");
  EXPECT_NE(at(ferry, 2), -30.0f);
  EXPECT_GT(at(ferry, 0), 111.9f);
  EXPECT_LT(std::hypot(at(run.object("CirclingShark"), 0) - 46, at(run.object("CirclingShark"), 2) + 42), 7.0f);
  EXPECT_TRUE(run.object("Eagle0").is_null()) << "removed after the nest";
  EXPECT_TRUE(run.object("Eagle1").is_null());
  // The car stopped on the dead wreck, started on the rider and stands at its first Stop marker.
  const nlohmann::json& car = run.object("TrafficCar");
  EXPECT_NEAR(at(car, 2), -20.0f - 0.5f - 1.8f, 0.5f);
  EXPECT_NEAR(run.object("TrafficCar/CarBody").at("rotation")[0].get<float>(), 1.0f, 1e-3f) << "R_one turned it";
  // Scooters: the ring scooter laps its markers, one stopped, the home scooter waits for the flash point.
  const nlohmann::json& ring = run.object("RingScooter");
  EXPECT_TRUE(at(ring, 0) > 99 && at(ring, 0) < 131 && at(ring, 2) > 42 && at(ring, 2) < 66);
  EXPECT_NEAR(at(run.object("StopScooter"), 0), 122.0f - 0.5f - 1.0f, 0.5f);
  EXPECT_EQ(at(run.object("HomeScooter"), 2), 52.0f);
  EXPECT_EQ(at(run.object("UndecidedScooter"), 2), 52.0f);
  // The reverse car climbed its staircase of legs.
  EXPECT_GT(at(run.object("ReverseCar"), 0), 250.0f);
  EXPECT_EQ(run.log.find("not set"), std::string::npos) << "every authored reference is there";
  EXPECT_EQ(run.log.find("Add 'DolphinRotationJump'"), std::string::npos);
}

TEST(SceneryShowcase, TheToolRebuildsTheSceneAndItsFiles) {
  ngtest::TempDir dir;
  const int files = ngtest::expectToolRewritesShippedFiles("make-scenery-showcase", dir.path());
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/SceneryShowcase.json")));
  EXPECT_GT(files, 10);
}

}  // namespace
