// The player's replay played from outside: a scripted Level1 ride to the finish and a tap on the replay
// button. The run is saved in the data folder's replay folder, and the scene dump shows the player's
// ghost where the same script without the tap shows the bike at that time into the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kScript = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/player-replay.input";

struct GameRun {
  ngtest::TempDir dir;
  nlohmann::json dump;
  std::string log;
  void play(int frames) {
    pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, {"--headless", "--scene", "Level1", "--frames", std::to_string(frames),
                                                      "--input", kScript, "--data-dir", dir.path(), "--dump-scene",
                                                      dir.file("dump.json"), "--log", dir.file("game.log")});
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    dump = nlohmann::json::parse(ng::files::readText(dir.file("dump.json")).value_or("{}"));
    log = ng::files::readText(dir.file("game.log")).value_or("");
  }
  const nlohmann::json* object(const std::string& path) const {
    for (const auto& o : dump.at("objects"))
      if (o.at("path") == path) return &o;
    return nullptr;
  }
  double number(const std::string& pattern) const {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex(pattern))) return -1;
    return std::stod(m[1]);
  }
};

double xOf(const nlohmann::json* o) { return o->at("position").at(0).get<double>(); }

TEST(PlayerReplayRun, TheTappedReplayShowsTheRunWhereTheBikeRodeIt) {
  constexpr int kFrames = 1686;
  GameRun tapped;
  tapped.play(kFrames);
  EXPECT_TRUE(std::filesystem::exists(tapped.dir.path() + "/Zu_Replays/ReplaysContainer/AllReplays/playerFile.ghost"));
  const double replayFrom = tapped.number(R"(Player replay runs from frame (\d+))");
  ASSERT_GT(replayFrom, 0) << "the tap started no replay";
  const nlohmann::json* ghost = tapped.object("GhostEngine/Ghosts/Ghost - BikeFrame");
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->at("activeInHierarchy").get<bool>());
  // The replay runs at full speed; the race ran at the level's own time scale, which the ride's log
  // gives (game time at the recording's start against its frame).
  const double into = (kFrames - replayFrom) / 60.0;

  GameRun ride;
  const double startFrame = 30;  // the accelerate press at 0.5 s starts the race and the recording
  const double scale = 0.8;
  ride.play(static_cast<int>(startFrame + into * 60.0 / scale + 0.5));
  EXPECT_EQ(ride.number(R"(Recording starts at frame (\d+))"), startFrame);
  EXPECT_NEAR(ride.number(R"(playerFile is STARTED RECORDING ([0-9.]+))"), startFrame / 60.0 * scale, 1e-3);
  const nlohmann::json* bike = ride.object("RaceBike/Frame");
  ASSERT_TRUE(bike);
  // Within one sample interval's travel (every sixth physics step, 0.12 s at about 50 m/s).
  EXPECT_NEAR(xOf(ghost), xOf(bike), 7.0);
  EXPECT_EQ(ride.object("GhostEngine/Ghosts/Ghost - BikeFrame"), nullptr) << "no replay without the tap";
}

}  // namespace
