// The whole loop played by the executable from a fresh data folder with no --scene: the hub opens the
// saved slot's level, a held accelerate wins it, the result panel's Continue button returns to the hub.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <string>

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

TEST(GameLoop, FromTheHubThroughAWonRaceAndTheResultPanelBackToTheHub) {
  ngtest::TempDir dir;
  const std::string script = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/game-loop.input";
  pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, {"--headless", "--frames", "1560", "--input", script, "--data-dir",
                                                    dir.path(), "--dump-scene", dir.file("dump.json"), "--log",
                                                    dir.file("game.log")});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string log = ng::files::readText(dir.file("game.log")).value_or("");
  EXPECT_EQ(countOf(log, "LevelComplete_LSUIMgr"), 1u);
  EXPECT_NE(log.find("P_rank 1"), std::string::npos);
  // The hub then opens the next slot, whose level is not shipped yet.
  EXPECT_NE(log.find("Scene 'Level2' couldn't be loaded"), std::string::npos);

  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex", -99), 2);
  EXPECT_EQ(ng::Prefs::getInt("currentLevelNumber", -99), 2);
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -99), 1);
  EXPECT_GT(ng::Prefs::getFloat("PlayerBestTime_1", 0.0f), 0.0f);
  ng::Prefs::close();

  const auto dump = nlohmann::json::parse(ng::files::readText(dir.file("dump.json")).value_or("{}"));
  EXPECT_EQ(dump.at("scene"), "FirstScene");
  int overlays = 0, sounds = 0;
  for (const auto& o : dump.at("objects")) {
    if (o.at("path") == "LevelSelectionUImanager") ++overlays;
    if (o.at("path") == "SoundManager") ++sounds;
    if (o.at("path") == "LevelSelectionUImanager/ResultPanel" || o.at("path") == "LevelSelectionUImanager/Splash") {
      EXPECT_FALSE(o.at("activeInHierarchy").get<bool>()) << o.at("path") << " hides back in the hub";
    }
  }
  EXPECT_EQ(overlays, 1);
  EXPECT_EQ(sounds, 1);
}

}  // namespace
