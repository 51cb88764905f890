// The runner level "level1" played by the game executable from its shipped input scripts, on a fresh
// data folder; and its generator gives the committed bytes again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "scripted_run.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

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
  // The ride steered right takes the score circles on its line and leaves those in the middle.
  for (int i = 3; i <= 6; ++i)
    EXPECT_FALSE(run.find("ScoreCircles/ScorePoint" + std::to_string(i) + "/RunnerScoreCircle")) << i;
  EXPECT_TRUE(run.find("ScoreCircles/ScorePoint2/RunnerScoreCircle"));
  // The road is the spawner's: six pieces of five tiles from z -200 to 2700. The tiles the rider has left
  // have leapt ahead of it, so more tiles lie ahead than were laid there.
  const float riderZ = rider.at("position")[2].get<float>();
  int pieces = 0, ahead = 0, laidAhead = 0;
  for (const auto& o : run.dump.at("objects")) {
    const std::string path = o.at("path");
    if (path.rfind("ActualRoadSet/RunnerRoad", 0) != 0) continue;
    const size_t slash = path.find('/', 14);
    if (slash == std::string::npos) ++pieces;
    else if (path.find('/', slash + 1) == std::string::npos && o.at("position")[2].get<float>() > riderZ) ++ahead;
  }
  for (int k = -2; k <= 27; ++k) laidAhead += 100.0f * static_cast<float>(k) > riderZ;
  EXPECT_EQ(pieces, 6);
  EXPECT_GT(ahead, laidAhead);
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
  // The straight ride took the first two score circles in the middle of the road.
  EXPECT_FALSE(run.find("ScoreCircles/ScorePoint0/RunnerScoreCircle"));
  EXPECT_FALSE(run.find("ScoreCircles/ScorePoint1/RunnerScoreCircle"));
}

TEST(RunnerRuns, TheBossLevelFliesTheGreyCameraToTheBossAndBack) {
  // The shipped script up to the focus's end, without the later drag: the ride is left where the focus put it.
  ngtest::TempDir cut;
  std::string lines, line;
  std::istringstream script(ng::files::readText(kShots + "runner-boss.input").value_or(""));
  while (std::getline(script, line))
    if (!line.empty() && line[0] != '#' && std::stof(line) < 15.0f) lines += line + "\n";
  ASSERT_TRUE(ng::files::writeText(cut.file("focus.input"), lines));
  RunnerRun run;
  run.run({"--headless", "--scene", "level2", "--frames", "1400", "--input", cut.file("focus.input")});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.object("CamTransition").at("active").get<bool>()) << "the trigger was used";
  const nlohmann::json& head = run.object("WhirloBoss/BossBody");
  ASSERT_FALSE(head.is_null());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(head.at("rotation")[i].get<float>(), 0.0f, 0.5f) << "turned to face the rider";
  EXPECT_FALSE(run.object("GrayScaleCamera").at("active").get<bool>()) << "the focus has ended";
  EXPECT_EQ(run.object("Rider").at("position")[0].get<float>(), 0.0f) << "set in the middle of the road";
}

TEST(RunnerRuns, TheBossLevelSteeredAfterTheFocusCompletes) {
  RunnerRun run;
  // The enemies' slow-motion hint on the way costs the ride about 140 frames.
  run.play("runner-boss.input", 2700, "level2");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Complete_Level_1"}));
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), 1);
  EXPECT_FALSE(run.object("CamTransition").at("active").get<bool>()) << "the ride went through the focus";
  EXPECT_GT(run.object("Rider").at("position")[2].get<float>(), 1400.0f) << "past the level distance";
}

TEST(RunnerLevels, TheGeneratorGivesTheCommittedFilesAgain) {
  ngtest::TempDir out;
  std::filesystem::create_directories(out.file("scenes"));
  std::filesystem::create_directories(out.file("templates"));
  // Every file the tool writes, so content added to it is covered without touching this test.
  EXPECT_GE(ngtest::expectToolRewritesShippedFiles("make-runner-levels", out.path()), 4);
}

}  // namespace
