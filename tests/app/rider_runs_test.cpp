// Scripted runs of the game on one data folder, checked through the store and the log: the hub's day
// count over several days, the day rider's alert, buying a rider on the selection screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kShots = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/";

class RiderRuns : public ::testing::Test {
 protected:
  // The store before the first run. The saved slot names a level that is not shipped, so the hub stays
  // open for the whole run instead of opening the level.
  void seed(int money = 0) {
    ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
    ng::Prefs::setInt("targetLevelIndex", 2);
    if (money > 0) ng::Prefs::setInt("money", money);
    ng::Prefs::close();
  }
  void play(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--data-dir", dir.path(), "--log", dir.file("game.log")});
    pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, args);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    log = ng::files::readText(dir.file("game.log")).value_or("");
  }
  void hubOn(const std::string& day) { play({"--frames", "120", "--now", day}); }
  // A saved integer, or -99 when it is not saved.
  int saved(const std::string& key) {
    EXPECT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
    const int v = ng::Prefs::hasKey(key) ? ng::Prefs::getInt(key, -99) : -99;
    ng::Prefs::close();
    return v;
  }
  ngtest::TempDir dir;
  std::string log;
};

TEST_F(RiderRuns, TheHubCountsDaysInARowAcrossMonthEnds) {
  seed();
  struct Visit {
    const char* now;
    int count;
  };
  for (const Visit v : {Visit{"2025-04-30T10:00", -99}, Visit{"2025-05-01T10:00", 2}, Visit{"2025-05-01T18:00", 2},
                        Visit{"2025-05-03T10:00", 1}}) {
    SCOPED_TRACE(v.now);
    hubOn(v.now);
    EXPECT_EQ(saved("consecutiveDay"), v.count);
  }
}

TEST_F(RiderRuns, ThreeDaysInARowOpenTheDayRiderAndItsCard) {
  seed();
  hubOn("2025-06-29T09:00");
  hubOn("2025-06-30T21:00");
  EXPECT_EQ(saved("PlayerStats_3"), -99);
  hubOn("2025-07-01T08:30");
  EXPECT_EQ(saved("consecutiveDay"), 3);
  EXPECT_EQ(saved("PlayerStats_3"), 1);
  EXPECT_NE(log.find("LaunchNotification: unlock alert for rider 3 (Dayna)"), std::string::npos);
}

TEST_F(RiderRuns, TheBuyRiderScriptBuysRiderFourWithTheSeededCoins) {
  seed(1000);
  play({"--scene", "PlayerSelection", "--frames", "200", "--input", kShots + "buy-rider.input"});
  EXPECT_EQ(saved("money"), 400);
  EXPECT_EQ(saved("PlayerStats_4"), 3);
  EXPECT_EQ(saved("selectedPlayer"), 4);
  EXPECT_NE(log.find("target 4 PSMgr : 4"), std::string::npos);
}

TEST_F(RiderRuns, WithTooFewCoinsTheBuyRiderScriptChangesNothing) {
  seed(599);
  play({"--scene", "PlayerSelection", "--frames", "200", "--input", kShots + "buy-rider.input"});
  EXPECT_EQ(saved("money"), 599);
  EXPECT_EQ(saved("PlayerStats_4"), -99);
  EXPECT_EQ(saved("selectedPlayer"), -99);
}

TEST_F(RiderRuns, TheNowOptionTakesOnlyADateAndTime) {
  play({"--frames", "1", "--now", "2025-04-30T10:00"});
  pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, {"--headless", "--frames", "1", "--now", "30.04.2025"});
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace
