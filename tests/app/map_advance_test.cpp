// The level map played by the executable: from a fresh data folder the map opens pointer 1 and starts
// Level1, a won race returns to the map, whose won path opens slot 2 and asks for "Level2"; and the same
// won path from a data folder seeded with what a win saves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct GameRun {
  std::string log;
  nlohmann::json dump;
};

GameRun play(ngtest::TempDir& dir, std::vector<std::string> extra) {
  std::vector<std::string> args{"--headless", "--data-dir", dir.path(), "--dump-scene", dir.file("dump.json"), "--log",
                                dir.file("game.log")};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, args);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  GameRun r;
  r.log = ng::files::readText(dir.file("game.log")).value_or("");
  r.dump = nlohmann::json::parse(ng::files::readText(dir.file("dump.json")).value_or("{}"));
  return r;
}

// The map stays on "FirstScene" (Level2 is not in this build) with every pointer, and the progress is as
// the win saved it, with the map's own flags.
void expectSlotTwoAsked(const GameRun& r, const ngtest::TempDir& dir) {
  EXPECT_EQ(countOf(r.log, "Loaded from Here : 2"), 1u);
  EXPECT_NE(r.log.find("Scene 'Level2' couldn't be loaded"), std::string::npos);
  EXPECT_EQ(r.dump.value("scene", ""), "FirstScene");
  int pointers = 0;
  for (const auto& o : r.dump.value("objects", nlohmann::json::array()))
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.is_string() ? c == "GpsPointerScript" : c.value("type", "") == "GpsPointerScript") ++pointers;
  EXPECT_EQ(pointers, 42);
  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex", -99), 2);
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -99), 0);
  EXPECT_EQ(ng::Prefs::getInt("home", -99), 1);
  ng::Prefs::close();
}

TEST(MapAdvance, AFreshRunOpensLevel1AndAfterTheWinTheMapAsksForSlotTwo) {
  ngtest::TempDir dir;
  const std::string script = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/map-advance.input";
  GameRun r = play(dir, {"--frames", "3000", "--input", script});
  EXPECT_EQ(countOf(r.log, "Loaded from Here : 1"), 1u);
  EXPECT_NE(r.log.find("P_rank 1"), std::string::npos);
  EXPECT_LT(r.log.find("Loaded from Here : 1"), r.log.find("P_rank 1"));
  expectSlotTwoAsked(r, dir);
}

TEST(MapAdvance, ADataFolderSeededWithAWinTakesTheWonPath) {
  ngtest::TempDir dir;
  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  ng::Prefs::setInt("targetLevelIndex", 2);
  ng::Prefs::setInt("currentLevelNumber", 2);
  ng::Prefs::setInt("isLevelComplete", 1);
  ng::Prefs::close();
  GameRun r = play(dir, {"--frames", "1000"});
  EXPECT_NE(r.log.find("levelNumberText : 1"), std::string::npos);
  expectSlotTwoAsked(r, dir);
}

}  // namespace
