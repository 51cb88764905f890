// The level map played by the executable: from a fresh data folder the map opens pointer 1 and starts
// Level1, a won race returns to the map, whose won path opens slot 2 and loads "Level2"; the same won path
// from a data folder seeded with what a win saves; and a win of slot 3 (Level3) taking the map on to slot
// 4, whose level is "Level7".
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

// The map's won path has loaded the slot's level, and the progress is as the win saved it, with the
// map's own flags.
void expectSlotOpened(const GameRun& r, const ngtest::TempDir& dir, int slot, const std::string& scene) {
  EXPECT_EQ(countOf(r.log, "Loaded from Here : " + std::to_string(slot)), 1u);
  EXPECT_EQ(r.log.find("couldn't be loaded"), std::string::npos);
  EXPECT_EQ(r.dump.value("scene", ""), scene);
  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex", -99), slot);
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
  expectSlotOpened(r, dir, 2, "Level2");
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
  expectSlotOpened(r, dir, 2, "Level2");
}

// The map follows the slots, not the scene numbers: the slot after Level3 (slot 3) is slot 4, Level7.
TEST(MapAdvance, AWinOfSlotThreeTakesTheMapToSlotFourAndLoadsLevel7) {
  ngtest::TempDir dir;
  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  ng::Prefs::setInt("targetLevelIndex", 4);
  ng::Prefs::setInt("currentLevelNumber", 4);
  ng::Prefs::setInt("isLevelComplete", 1);
  ng::Prefs::close();
  GameRun r = play(dir, {"--frames", "1000"});
  EXPECT_NE(r.log.find("levelNumberText : 3"), std::string::npos) << "the map starts on the won slot";
  expectSlotOpened(r, dir, 4, "Level7");
}

}  // namespace
