// Every race level ridden by the opponent-recording tool's autopilot at its top setting (accelerate held
// from half a second on), one case per level so they run side by side: the ride reaches the finish without
// a crash, places first, and its race time is pinned, so a change to a level, the bike or the physics that
// moves the ride shows here, naming the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "scripted_run.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;

// Race time of the top setting's ride, per level (Level1 against its three ghosts; the others have none yet).
constexpr double kPinned[43] = {0,     15.14, 17.15, 19.50, 42.14, 43.83, 48.43, 19.43, 19.58, 24.31, 21.79,
                                22.02, 29.11, 25.70, 33.63, 30.06, 26.54, 27.58, 31.47, 36.71, 36.79, 42.99,
                                28.66, 39.79, 33.59, 31.23, 31.23, 37.11, 14.82, 26.87, 22.06, 34.19, 46.98,
                                41.26, 19.27, 29.99, 24.26, 40.30, 49.94, 50.07, 49.19, 52.59, 55.74};

class RaceLevelRide : public ::testing::TestWithParam<int> {};

TEST_P(RaceLevelRide, TheTopAutopilotSettingFinishesFirstInItsPinnedTime) {
  const int n = GetParam();
  const std::string level = "Level" + std::to_string(n);
  ngtest::ScriptedRun run;
  // The input script comes from the recording tool itself.
  const std::string script = run.dir.file("autopilot.input");
  const std::string cmd = "python3 '" + kAssets + "/../tools/record-ghosts' --script " + level + " 20 > '" + script + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // Long enough for the slowest level's ride and the result that follows it.
  run.run({"--headless", "--scene", level, "--frames", std::to_string(int((kPinned[n] + 8) * 60 / 0.8)), "--input",
           script});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.log.find("......Crashed"), std::string::npos) << level << ": the ride crashed";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.log, m, std::regex("Race result: place (\\d), time ([0-9.]+)")))
      << level << ": the ride never reached the finish";
  EXPECT_EQ(m[1].str(), "1") << level;
  char pinned[16];
  std::snprintf(pinned, sizeof pinned, "%.2f", kPinned[n]);
  EXPECT_EQ(m[2].str(), pinned) << level << "'s ride now takes " << m[2].str()
                                << " s: if the level, the bike or the physics changed on purpose, put it into "
                                   "kPinned in tests/app/race_level_rides_test.cpp";
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceLevelRide, ::testing::Range(1, 43),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
