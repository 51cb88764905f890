// The whole loop played by the executable from a fresh data folder with no --scene: the hub opens the
// saved slot's level, a held accelerate wins it, the result panel's Continue button returns to the hub.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/io/files.h"
#include "platform/math/quat.h"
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
  // The run stops back on the hub, before the map's won path opens the next slot's level (frame 2700).
  pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, {"--headless", "--frames", "2600", "--input", script, "--data-dir",
                                                    dir.path(), "--dump-scene", dir.file("dump.json"), "--log",
                                                    dir.file("game.log")});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string log = ng::files::readText(dir.file("game.log")).value_or("");
  EXPECT_EQ(countOf(log, "LevelComplete_LSUIMgr"), 1u);
  EXPECT_NE(log.find("P_rank 1"), std::string::npos);

  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex", -99), 2);
  EXPECT_EQ(ng::Prefs::getInt("currentLevelNumber", -99), 2);
  // Back on the map the won path has run, which clears the flag at once.
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -99), 0);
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

ng::Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// The same ride stopped just before the result panel: the level is saved as complete, and the four podium
// figures have lined up in front of the finished race camera, close enough to be seen.
TEST(GameLoop, ThePodiumLinesUpInFrontOfTheFinishedRaceCamera) {
  ngtest::TempDir dir;
  const std::string script = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/game-loop.input";
  pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, {"--headless", "--frames", "1740", "--input", script, "--data-dir",
                                                    dir.path(), "--dump-scene", dir.file("dump.json")});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The won race has saved its completion; back on the map (the other test) the map clears it again.
  ASSERT_TRUE(ng::Prefs::open(dir.file("prefs.db")));
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete", -99), 1);
  ng::Prefs::close();
  const auto dump = nlohmann::json::parse(ng::files::readText(dir.file("dump.json")).value_or("{}"));
  const nlohmann::json* cam = nullptr;
  std::vector<ng::Vec3> bodies;
  for (const auto& o : dump.at("objects")) {
    if (o.at("path") == "Main Camera") cam = &o;
    if (o.at("path") == "PlayerFigure/Rotate/Body" || o.at("path") == "PodiumFigure/Rotate/Body")
      bodies.push_back(vec(o.at("position")));
  }
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(bodies.size(), 4u) << "the player's figure and the three opponents' have left their parents";
  const auto& q = cam->at("quaternion");
  const ng::Quat r{q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
  const ng::Vec3 at = vec(cam->at("position"));
  // The end of the race has turned the held camera from its racing yaw of 35 toward the level's 90.
  EXPECT_GT(cam->at("rotation")[1].get<float>(), 80.0f);
  for (const ng::Vec3& b : bodies) {
    const ng::Vec3 local = ng::inverse(r) * (b - at);
    SCOPED_TRACE(testing::Message() << "figure at " << b.x << ", " << b.y << ", " << b.z);
    ASSERT_GT(local.z, 5.0f) << "in front of the camera";
    EXPECT_LT(local.z, 30.0f) << "close enough to be seen";
    // Inside the narrowest view the finished camera has (45 degrees high, 16:9).
    EXPECT_LT(std::abs(local.x / local.z), 0.7f);
    EXPECT_LT(std::abs(local.y / local.z), 0.4f);
  }
}

}  // namespace
