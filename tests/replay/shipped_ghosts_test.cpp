// The shipped opponent ghosts: the tool that records them gives the same bytes again, and Level1's
// read as bike rides past the finish that the desktop game finds among the shipped files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ghost_fixture.h"

namespace {
const std::string kAssets = NG_SOURCE_ASSETS_DIR;
// The finish trigger of Level1.
constexpr float kFinishX = 705.0f;

// Records a level's three ghosts into `out`; the tool rides the level with this build's game and reads
// the files with this build's ghost-tool.
bool recordInto(const std::string& level, const ngtest::TempDir& out) {
  const std::string build = std::filesystem::path(NG_GAME_BINARY).parent_path().string();
  const std::string cmd = "NITROGHOST_BUILD='" + build + "' python3 '" + kAssets + "/../tools/record-ghosts' " + level +
                          " '" + out.path() + "' > /dev/null 2>&1";
  const bool ok = std::system(cmd.c_str()) == 0;
  EXPECT_TRUE(ok) << cmd;
  return ok;
}
}

class ShippedGhostsTest : public ngtest::GhostTest {};

TEST_F(ShippedGhostsTest, TheRecordingToolGivesTheSameBytesAndTheyReadAsRides) {
  ngtest::TempDir out;
  ASSERT_TRUE(recordInto("Level1", out));
  for (int k = 1; k <= 3; ++k) {
    const std::string name = OpponentGhostFile(1, k);
    SCOPED_TRACE(name);
    auto made = ng::files::readBytes(out.file(name + ".ghost"));
    auto shipped = ng::files::readBytes(kAssets + "/Zu_Replays/ReplaysContainer/AllReplays/" + name + ".ghost");
    ASSERT_TRUE(made && shipped);
    EXPECT_EQ(*made, *shipped);
    auto r = ghostfile::decode(*shipped);
    ASSERT_TRUE(r.ok()) << r.fault.what;
    EXPECT_EQ(r.file->name, name);
    ASSERT_EQ(r.file->objects.size(), 6u);
    EXPECT_EQ(r.file->objects.front().id, "EffectsChannel");
    EXPECT_EQ(r.file->objects.back().id, "BikeFrame");
    // The recording runs on past the finish.
    EXPECT_GT(r.file->objects.back().samples.back().position[0], kFinishX);
  }
}

// A level paced by autopilot settings (Level7: its fastest ghost at the setting its description gives,
// the others five and ten below) records the same bytes again too.
TEST_F(ShippedGhostsTest, APacedLevelsGhostsComeOutTheSameAgain) {
  ngtest::TempDir out;
  ASSERT_TRUE(recordInto("Level7", out));
  for (int k = 1; k <= 3; ++k) {
    const std::string name = OpponentGhostFile(7, k);
    auto made = ng::files::readBytes(out.file(name + ".ghost"));
    auto shipped = ng::files::readBytes(kAssets + "/Zu_Replays/ReplaysContainer/AllReplays/" + name + ".ghost");
    ASSERT_TRUE(made && shipped) << name;
    EXPECT_TRUE(*made == *shipped) << name << " differs from the shipped file";
  }
}

TEST_F(ShippedGhostsTest, OnDesktopTheShippedGhostsLoadAndSetTheirEnds) {
  ngtest::FakeRaceLinks* race = addRaceLinks();
  race->level = "1";
  for (int k = 1; k <= 3; ++k) {
    std::string id = v->loadReplay(OpponentGhostFile(1, k));
    ASSERT_FALSE(id.empty());
    v->startReplaying(id);
    EXPECT_TRUE(race->vehicles[k - 1].active);
  }
  EXPECT_GT(GhostRecordStruct::opp1_DistCoveredAfterReplaying, kFinishX);
  EXPECT_GT(GhostRecordStruct::opp3_DistCoveredAfterReplaying, kFinishX);
  // Nothing was copied or made under the shipped files: three ghosts for each of the 42 levels.
  EXPECT_EQ(ng::files::list(ReplayFolder::shippedFolder()).size(), 126u);
  stepSeconds(1.0f);
  EXPECT_EQ(race->vehicles[0].particeEffValue, 10.0f);
}
