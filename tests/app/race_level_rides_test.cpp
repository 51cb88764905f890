// Every race level ridden against its three shipped ghosts by the opponent-recording tool's autopilot,
// which drives the input only, one case per level so they run side by side. The top setting (accelerate
// held from half a second on) reaches the finish without a crash and places first; the lowest setting that
// still wins and the one below it place as tools/record-ghosts found when it recorded the ghosts (the
// "autopilot" entry of tools/levels/race/ghosts.json), each in its recorded race time; and the top ride's
// state at two fixed frames (bike, level pieces, coins and opponents) hashes to a pinned value. A change to
// a level, the bike, the ghosts or the physics that moves a ride shows here, naming the level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "scripted_run.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;
constexpr int kLevels = 42;
constexpr int kTopSetting = 20;

struct Survey {
  std::vector<int> places;     // by setting 1..20; 0 where the ride never finished
  std::vector<double> times;   // race times of those rides
};

Survey surveyOf(const std::string& level) {
  const auto text = ng::files::readText(kAssets + "/../tools/levels/race/ghosts.json");
  if (!text) return {};
  const nlohmann::json manifest = nlohmann::json::parse(*text);
  if (!manifest.contains(level) || !manifest.at(level).contains("autopilot")) return {};
  const nlohmann::json& a = manifest.at(level).at("autopilot");
  return {a.at("places").get<std::vector<int>>(), a.at("times").get<std::vector<double>>()};
}

// The autopilot's input script for a setting, from the recording tool itself.
std::string scriptFor(ngtest::ScriptedRun& run, const std::string& level, int setting) {
  const std::string script = run.dir.file("autopilot.input");
  const std::string cmd = "python3 '" + kAssets + "/../tools/record-ghosts' --script " + level + " " +
                          std::to_string(setting) + " > '" + script + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return script;
}

// What a ride is hashed on: the bike's position, and the position and activity of the level's pieces and
// their parts, the coins (taken or not), the blast pieces and the three opponents, positions to whole
// decimetres, so the hash is the same in the optimised and the sanitizer build.
std::uint64_t stateHash(const ngtest::ScriptedRun& run) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::string& part) {
    for (unsigned char c : part) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;
  };
  if (!run.dump.contains("objects")) return 0;
  for (const auto& o : run.dump.at("objects")) {
    const std::string path = o.at("path").get<std::string>();
    const bool counted = path == "BikePos" || path == "OpponentBike1" || path == "OpponentBike2" ||
                         path == "OpponentBike3" || path.rfind("Pieces", 0) == 0 ||
                         path.rfind("BlastPieces", 0) == 0 || path.rfind("Coins", 0) == 0;
    if (!counted) continue;
    std::string s = path + (o.at("activeInHierarchy").get<bool>() ? " on" : " off");
    for (int i = 0; i < 3; ++i)
      s += " " + std::to_string(std::lround(o.at("position")[size_t(i)].get<double>() * 10.0));
    mix(s);
  }
  return h;
}

struct Pinned {
  std::uint64_t mid, end;
};
// clang-format off
const Pinned kPinned[kLevels] = {
#include "race_level_hashes.inc"
};
// clang-format on

struct Outcome {
  int place = 0;  // 0: no result
  std::string time;
  bool crashed = false;
};

Outcome ride(ngtest::ScriptedRun& run, const std::string& level, int setting, int frames) {
  const std::string script = scriptFor(run, level, setting);
  run.run({"--headless", "--scene", level, "--frames", std::to_string(frames), "--input", script});
  EXPECT_EQ(run.exitCode, 0) << level;
  Outcome out;
  out.crashed = run.log.find("......Crashed") != std::string::npos;
  std::smatch m;
  if (std::regex_search(run.log, m, std::regex("Race result: place (\\d), time ([0-9.]+)"))) {
    out.place = std::stoi(m[1].str());
    out.time = m[2].str();
  }
  return out;
}

// Frames for a ride of `seconds` of race time and the result that follows it (the race runs at 0.8).
int framesFor(double seconds) { return int((seconds + 8.0) * 60.0 / 0.8); }

std::string twoPlaces(double t) {
  char s[16];
  std::snprintf(s, sizeof s, "%.2f", t);
  return s;
}

class RaceLevelRide : public ::testing::TestWithParam<int> {};

TEST_P(RaceLevelRide, TheAutopilotPlacesAsRecordedAndTheTopSettingWins) {
  const int n = GetParam();
  const std::string level = "Level" + std::to_string(n);
  const char* rerecord = ": if the level, the bike, the ghosts or the physics changed on purpose, record the "
                         "level again with `tools/record-ghosts ";
  const Survey survey = surveyOf(level);
  ASSERT_EQ(survey.places.size(), size_t(kTopSetting))
      << level << " has no autopilot results in tools/levels/race/ghosts.json" << rerecord << level << "`";
  ASSERT_EQ(survey.times.size(), size_t(kTopSetting));
  ASSERT_EQ(survey.places.back(), 1) << level << ": the recorded top setting does not win";
  const int lowestWin = int(std::find(survey.places.begin(), survey.places.end(), 1) - survey.places.begin()) + 1;

  // The top setting, the lowest that wins and the one below it. The top ride runs on to the frame after
  // its result, where its state is hashed.
  const int end = framesFor(survey.times.back());
  std::uint64_t hashes[2] = {0, 0};
  std::vector<int> settings{kTopSetting};
  if (lowestWin < kTopSetting) settings.push_back(lowestWin);
  if (lowestWin > 1) settings.push_back(lowestWin - 1);
  const double longest = *std::max_element(survey.times.begin(), survey.times.end());
  for (int s : settings) {
    SCOPED_TRACE(level + " at setting " + std::to_string(s));
    const int want = survey.places[size_t(s - 1)];
    ngtest::ScriptedRun run;
    const Outcome got = ride(run, level, s, framesFor(want ? survey.times[size_t(s - 1)] : longest));
    EXPECT_EQ(got.place, want) << "place" << rerecord << level << "`";
    if (want) {
      EXPECT_FALSE(got.crashed);
      EXPECT_EQ(got.time, twoPlaces(survey.times[size_t(s - 1)])) << "race time" << rerecord << level << "`";
    }
    if (s == kTopSetting) hashes[1] = stateHash(run);
  }

  // The top ride's state halfway through its race too.
  const bool print = std::getenv("NG_PRINT_RACE_HASHES") != nullptr;
  const int at[2] = {end / 2, end};
  {
    ngtest::ScriptedRun run;
    ride(run, level, kTopSetting, at[0]);
    hashes[0] = stateHash(run);
  }
  if (print) std::cout << "    {0x" << std::hex << hashes[0] << "ull, 0x" << hashes[1] << "ull},  // " << level << std::dec << "\n";
  const char* how = "; if the change is intended, re-pin it: run `NG_PRINT_RACE_HASHES=1 build/tests/test_app "
                    "--gtest_filter='*RaceLevelRide*'` and copy the printed lines, in level order, into "
                    "tests/app/race_level_hashes.inc";
  EXPECT_EQ(hashes[0], kPinned[n - 1].mid) << level << ": the state hash at frame " << at[0] << " changed" << how;
  EXPECT_EQ(hashes[1], kPinned[n - 1].end) << level << ": the state hash at frame " << at[1] << " changed" << how;
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceLevelRide, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
