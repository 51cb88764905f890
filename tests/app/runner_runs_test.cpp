// The runner level "level1" played by the game executable from its shipped input scripts, on a fresh
// data folder; and its generator gives the committed bytes again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "scripted_run.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;
const std::string kShots = kAssets + "/../docs/shots/";

struct RunnerRun : ngtest::ScriptedRun {
  void play(const std::string& script, int frames, const std::string& scene = "level1") {
    run({"--headless", "--scene", scene, "--frames", std::to_string(frames), "--input", kShots + script});
  }
};

TEST(RunnerRuns, SteeringPastTheBarrierCompletesTheLevel) {
  RunnerRun run;
  run.play("runner-complete.input", 2100);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Complete_Level_1"}));
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), 1);
  EXPECT_FALSE(ng::Prefs::hasKey("isLevelFailed"));
  EXPECT_EQ(ng::Prefs::getInt("home", -1), 0) << "a fresh data folder opens on the home screen";
  const nlohmann::json& rider = run.object("Rider");
  ASSERT_FALSE(rider.is_null());
  EXPECT_GT(rider.at("position")[2].get<float>(), 1400.0f) << "past the level distance";
  EXPECT_TRUE(run.object("Rider/Lean").at("activeInHierarchy").get<bool>());
}

TEST(RunnerRuns, AStraightRideDiesOnTheBarrier) {
  RunnerRun run;
  run.play("runner-die.input", 1500);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Fail_Level_1"}));
  EXPECT_EQ(ng::Prefs::getInt("isLevelFailed", -1), 1);
  EXPECT_FALSE(ng::Prefs::hasKey("isLevelComplete"));
  EXPECT_FALSE(run.object("Rider/Lean").at("activeInHierarchy").get<bool>()) << "the model is hidden";
  EXPECT_TRUE(run.object("Rider/Lean/RunnerRider1/Dummy").is_null()) << "the ragdoll left the rider";
  const float z = run.object("Rider").at("position")[2].get<float>();
  EXPECT_NEAR(z, 898.0f, 3.0f) << "stopped at the barrier";
}

TEST(RunnerRuns, TheBossLevelFliesTheGreyCameraToTheBossAndBack) {
  RunnerRun run;
  run.play("runner-boss.input", 1400, "level2");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.object("CamTransition").at("active").get<bool>()) << "the trigger was used";
  const nlohmann::json& head = run.object("WhirloBoss/BossBody");
  ASSERT_FALSE(head.is_null());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(head.at("rotation")[i].get<float>(), 0.0f, 0.5f) << "turned to face the rider";
  EXPECT_FALSE(run.object("GrayScaleCamera").at("active").get<bool>()) << "the focus has ended";
  EXPECT_EQ(run.object("Rider").at("position")[0].get<float>(), 0.0f) << "set in the middle of the road";
}

TEST(RunnerLevels, TheGeneratorGivesTheCommittedFilesAgain) {
  ngtest::TempDir out;
  std::filesystem::create_directories(out.file("scenes"));
  std::filesystem::create_directories(out.file("templates"));
  ASSERT_EQ(ngtest::exitStatus(ngtest::spawnProgram("/usr/bin/python3", {kAssets + "/../tools/make-runner-levels", out.path()})), 0);
  for (const char* rel : {"scenes/level1.json", "scenes/level2.json", "templates/RunnerRider1.json",
                          "templates/RunnerLandDust.json", "anim/runner_rider_celebration.json"}) {
    SCOPED_TRACE(rel);
    auto made = ng::files::readText(out.file(rel));
    auto shipped = ng::files::readText(kAssets + "/" + rel);
    ASSERT_TRUE(made && shipped);
    EXPECT_TRUE(*made == *shipped);
  }
}

}  // namespace
