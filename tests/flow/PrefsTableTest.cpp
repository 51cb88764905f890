/*
 * Checks the table that describes the saved preferences: each entry has a key, a value type, a
 * default and its writers and readers. Lookup by key text has to lead back to the very same entry,
 * and reads and writes through an entry have to reach the store under its key. The store is shared
 * by the whole process, so it is emptied around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace {

class PrefsTableTest : public ::testing::Test {
 protected:
  // The store runs in memory while no engine has it open.
  void SetUp() override { ng::Prefs::deleteAll(); }
  void TearDown() override { ng::Prefs::deleteAll(); }
};

// Two entries on one key would be two owners writing one value with different meanings.
TEST_F(PrefsTableTest, EveryKeyBelongsToOneEntry) {
  std::set<std::string> seen;
  for (const PrefEntry* e : PrefsTable::all()) {
    ASSERT_NE(e, nullptr);
    // The "#" stands where the number goes, so a numbered "level" does not collide with a plain
    // key of that name, and a suffix such as "ChallengeWith" counts as part of the key.
    const std::string k = e->numbered ? std::string(e->key) + "#" + std::string(e->keySuffix) : std::string(e->key);
    EXPECT_TRUE(seen.insert(k).second) << k;
    EXPECT_FALSE(e->writtenBy.empty()) << k;
    EXPECT_FALSE(e->readBy.empty()) << k;
    // Any number would do; 7 makes a key such as "Level_7ChallengeWith".
    const std::string concrete = e->numbered ? e->at(7).key : std::string(e->key);
    EXPECT_EQ(PrefsTable::find(concrete), e) << concrete;
  }
}

TEST_F(PrefsTableTest, FindTellsNumberedKeysFromTheirNeighbours) {
  struct Case {
    const char* key;
    const PrefEntry* entry;
  };
  // A numbered key needs its prefix, a number and its suffix: "level12" matches, while "level",
  // "levelx" and "Level_3" do not. Case counts, so bestScore and BestScore are two entries.
  const Case cases[] = {
      {"level12", &PrefsTable::level},
      {"levelUnlockStatus", &PrefsTable::levelUnlockStatus},
      {"levelCompleteBonus", &PrefsTable::levelCompleteBonus},
      {"Level_3ChallengeWith", &PrefsTable::Level_ChallengeWith},
      {"PlayerStats_10", &PrefsTable::PlayerStats_},
      {"PlayerBestTime_42", &PrefsTable::PlayerBestTime_},
      {"bestScore", &PrefsTable::bestScore},
      {"BestScore", &PrefsTable::BestScore},
      {"level", nullptr},
      {"levelx", nullptr},
      {"Level_3", nullptr},
      {"PlayerStats_", nullptr},
      {"unknownKey", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(PrefsTable::find(c.key), c.entry) << c.key;
}

TEST_F(PrefsTableTest, NumberedKeysAndDefaults) {
  EXPECT_EQ(PrefsTable::Level_ChallengeWith.at(12).key, "Level_12ChallengeWith");
  EXPECT_EQ(PrefsTable::PlayerStats_.at(1).key, "PlayerStats_1");

  // Nothing is saved yet, so these are the entries' own defaults; an argument, as for
  // selectedPlayer, replaces the default.
  EXPECT_EQ(PrefsTable::UnlockAlertCounter.getInt(), 4);
  EXPECT_EQ(PrefsTable::offMinute.getInt(), -1);
  EXPECT_EQ(PrefsTable::selectedPlayer.getInt(0), 0);
  EXPECT_EQ(PrefsTable::SOUND.getString(), "");

  PrefsTable::PlayerStats_.at(3).setInt(4);
  EXPECT_EQ(ng::Prefs::getInt("PlayerStats_3", -9), 4);
  PrefsTable::accelVal.setFloat(2.5f);
  EXPECT_FLOAT_EQ(ng::Prefs::getFloat("accelVal"), 2.5f);
}

// A write of the wrong type would sit next to the real value under another type and never be read.
TEST_F(PrefsTableTest, WrongTypeIsLoggedAndNotWritten) {
  ng::LogCapture log;
  ng::logging::setQuiet(true);
  // key0 gives a key that accepts calls of either type, which is how a mismatch can be made at
  // all. A mismatched write is dropped, and a mismatched read returns the fallback passed in, here
  // 2.0.
  PrefsTable::accelVal.key0().setInt(3);
  EXPECT_FALSE(ng::Prefs::hasKey("accelVal"));
  EXPECT_EQ(PrefsTable::money.key0().getFloat(2.0f), 2.0f);
  PrefsTable::PlayerStats_.setInt(1);
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("\"accelVal\" is saved as float, used as int"));
  EXPECT_TRUE(log.contains("\"money\" is saved as int, used as float"));
  EXPECT_TRUE(log.contains("\"PlayerStats_\" needs a number"));
}

}  // namespace
