// The forty runner levels "level1" to "level40": every number the older grid and the bike carousel ask
// for loads a listed scene, and each level is ridden to its end by the drag autopilot that
// tools/make-runner-levels writes for it (pointer events only), with a pinned hash of its state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "flow/ButtonHandler.h"
#include "platform/core/engine.h"
#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "progression/LevelOrder.h"
#include "scripted_run.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;
constexpr int kLevels = 40;

std::string levelName(int n) { return "level" + std::to_string(n); }

using RunnerLevelsLoad = ngtest::EngineTest;

TEST_F(RunnerLevelsLoad, EveryNumberTheGridAndTheCarouselAskForLoadsAListedScene) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE(levelName(n));
    // The bike carousel and the grid's scroll list load "level" + n.
    EXPECT_GE(engine().project().sceneIndex(levelName(n)), 0) << "not on the build list";
    EXPECT_TRUE(engine().loadSceneNow(levelName(n)));
    // The grid's buttons go through the level order: slot n plays "level" + its entry.
    const std::string slotScene = ButtonHandler::levelScene("level", n);
    if (LevelOrder::levelOrders[static_cast<size_t>(n)] <= kLevels) {
      EXPECT_GE(engine().project().sceneIndex(slotScene), 0) << slotScene;
    }
  }
  // The language change reloads the start-up scene, which stays first.
  EXPECT_EQ(engine().project().firstScene(), "FirstScene");
}

// A description the tool cannot read stops it with the file, line and level name, and nothing is written.
TEST(RunnerLevelDescriptions, ABadLineStopsTheToolBeforeItWritesAnything) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"level1 1400 run L@700 barrier@900 enemy@975 ramp@1000", "level1: unknown kind 'ramp'"},
      {"level1 1400 run L@700 enemy@975 R@600 barrier@900", "level1: stretch 'R@600' overlaps the one before"},
      {"level1 1400 run barrier@900 L@700 enemy@975", "level1: 'barrier@900' stands before any closed side"},
      {"level1 1400 run L@700 enemy@975 barrier@1500", "level1: 'barrier@1500' is outside its stretch"},
      {"level1 1400 run L@700 barrier@900", "level1: a level needs an enemy"},
      {"level1 fast run L@700 enemy@975", "level1: expected NAME DISTANCE run|boss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ngtest::TempDir dir;
    const std::string levels = dir.file("levels.txt");
    ASSERT_TRUE(ng::files::writeText(levels, std::string("# a comment\n") + c.line + "\n"));
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);
    const std::string err = dir.file("err.txt");
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const int status =
        ngtest::exitStatus(ngtest::spawnProgram("/usr/bin/python3", {kAssets + "/../tools/make-runner-levels", out, levels}, fd, fd));
    ::close(fd);
    EXPECT_NE(status, 0);
    const std::string said = ng::files::readText(err).value_or("");
    EXPECT_NE(said.find(levels + ":2: " + c.says), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_empty(out)) << "nothing is written";
  }
}

// What a ride is hashed on: only quantities that come out the same in every build. The rider's
// position is taken to whole metres across and five metres along the road, with which objects are
// live and active (score circles taken, enemies knocked off, props thrown, road tiles laid) and the
// analytics events.
std::uint64_t stateHash(const ngtest::ScriptedRun& run, std::string* text) {
  std::string s;
  if (const nlohmann::json* rider = run.find("Rider")) {
    s += "x=" + std::to_string(std::lround(rider->at("position")[0].get<double>()));
    s += " z=" + std::to_string(static_cast<long>(std::floor(rider->at("position")[2].get<double>() / 5.0)));
  }
  std::vector<std::string> live;
  for (const auto& o : run.dump.at("objects"))
    if (o.at("activeInHierarchy").get<bool>()) {
      // The road spawner draws each piece's template at random; the pieces differ only in colour.
      std::string path = o.at("path").get<std::string>();
      if (path.rfind("ActualRoadSet/RunnerRoad", 0) == 0 && path.size() > 24) path[24] = '*';
      live.push_back(path);
    }
  std::sort(live.begin(), live.end());
  s += " live=" + std::to_string(live.size());
  for (const std::string& id : run.analyticsIds) s += " " + id;
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::string& part) {
    for (unsigned char c : part) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;
  };
  mix(s);
  for (const std::string& p : live) mix(p);
  if (text) *text = s;
  return h;
}

// The pinned hashes: the ride at frame 1200 and at its last frame.
struct Pinned {
  std::uint64_t mid, end;
};
// clang-format off
const Pinned kPinned[kLevels] = {
#include "runner_levels_hashes.inc"
};
// clang-format on
constexpr int kMidFrame = 1200;

class RunnerLevelRides : public ::testing::TestWithParam<int> {};

TEST_P(RunnerLevelRides, TheDragAutopilotCompletesTheLevel) {
  const int n = GetParam();
  const std::string name = levelName(n);
  auto scene = ng::files::readText(kAssets + "/scenes/" + name + ".json");
  ASSERT_TRUE(scene) << name;
  int distance = 0;
  bool boss = false;
  const nlohmann::json parsed = nlohmann::json::parse(*scene);
  for (const auto& o : parsed.at("objects"))
    // A template's instance (the overlay) may list no components of its own.
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.at("type") == "GameManager") {
        distance = c.at("levelDistance").get<int>();
        boss = c.at("isBossLevel").get<bool>();
      }
  ASSERT_GT(distance, 0) << name << " has no level distance";
  EXPECT_EQ(boss, n % 10 == 2) << name << ": one boss level in every ten";
  // The ride reaches speed about four seconds in and covers 60 m a second; a boss level's focus holds
  // it for some 20 seconds more. Three seconds to spare.
  const int frames = static_cast<int>((distance / 60.0 + (boss ? 24.0 : 6.0) + 3.0) * 60.0);
  const std::string script = kAssets + "/autopilot/" + name + ".input";
  const bool print = std::getenv("NG_PRINT_RUNNER_HASHES") != nullptr;

  std::uint64_t hashes[2] = {0, 0};
  const int at[2] = {kMidFrame, frames};
  for (int i = 0; i < 2; ++i) {
    ngtest::ScriptedRun run;
    // Seeded: the props the ride throws fly off at random.
    run.run({"--headless", "--scene", name, "--frames", std::to_string(at[i]), "--input", script, "--seed", "24"});
    ASSERT_EQ(run.exitCode, 0) << name;
    std::string text;
    hashes[i] = stateHash(run, &text);
    if (print) std::cout << name << " frame " << at[i] << ": " << text << "\n";
    if (i == 1) {
      EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Complete_Level_1"}))
          << name << " was not completed within " << frames << " frames";
      EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -1), 1) << name;
      EXPECT_GT(run.object("Rider").at("position")[2].get<double>(), distance) << name << ": past the distance";
    }
  }
  if (print) std::cout << "    {0x" << std::hex << hashes[0] << "ull, 0x" << hashes[1] << "ull},  // " << name << std::dec << "\n";
  const Pinned& pin = kPinned[n - 1];
  const char* how = "; if the change is intended, re-pin it: run `NG_PRINT_RUNNER_HASHES=1 build/tests/test_app "
                    "--gtest_filter='*RunnerLevelRides*'` and copy the printed lines into "
                    "tests/app/runner_levels_hashes.inc";
  EXPECT_EQ(hashes[0], pin.mid) << name << ": the state hash at frame " << kMidFrame << " changed" << how;
  EXPECT_EQ(hashes[1], pin.end) << name << ": the state hash at frame " << frames << " changed" << how;
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerLevelRides, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return levelName(info.param); });

}  // namespace
