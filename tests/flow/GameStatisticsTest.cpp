#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flow/GameStatistics.h"
#include "flow_fixture.h"
#include "platform/prefs/prefs.h"
#include "progression/LevelStatusManager.h"

namespace {

using flowtest::FlowTest;
using GameStatisticsTest = FlowTest;

TEST_F(GameStatisticsTest, FirstHolderIsKeptAndDuplicatesGo) {
  GameStatistics* first = addStatistics("First");
  EXPECT_EQ(GameStatistics::instance.get(), first);

  GameStatistics::Jump_X_times = 5;
  GameStatistics* second = addStatistics("Second");
  ng::Handle<GameStatistics> secondHandle(second);
  step();
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(GameStatistics::instance.get(), first);
  EXPECT_EQ(ng::SceneObject::find("Second"), nullptr);
  // The duplicate wrote the live counters, not never-loaded ones.
  EXPECT_EQ(ng::Prefs::getInt("Jump_X_times", -9), 5);
  EXPECT_EQ(ng::Prefs::getInt("Die_X_Times", -9), 0);

  // A destroyed holder counts as absent: the next one is kept.
  ng::destroy(&first->object());
  step();
  GameStatistics* third = addStatistics("Third");
  EXPECT_EQ(GameStatistics::instance.get(), third);
}

// Counters are loaded once per run of the application; a later holder keeps the live values.
TEST_F(GameStatisticsTest, CountersLoadOncePerRun) {
  ng::Prefs::setInt("Hit_Opponents_X_Times", 9);
  ng::Prefs::setInt("EndlessHighestScore", 1200);
  GameStatistics* first = addStatistics();
  EXPECT_EQ(GameStatistics::Hit_Opponents_X_Times, 9);
  EXPECT_EQ(GameStatistics::endlessHighestScore, 1200);

  GameStatistics::Hit_Opponents_X_Times = 11;
  ng::destroy(&first->object());
  step();
  ng::Prefs::setInt("Hit_Opponents_X_Times", 2);
  addStatistics();
  EXPECT_EQ(GameStatistics::Hit_Opponents_X_Times, 11);
}

TEST_F(GameStatisticsTest, WakingFillsTheMissionTable) {
  LevelStatusManager::levelUnlockStatus.fill(7);
  ng::Prefs::setString("levelUnlockStatus", "2:1:");
  addStatistics();
  EXPECT_EQ(LevelStatusManager::levelUnlockStatus[0], 2);
  EXPECT_EQ(LevelStatusManager::levelUnlockStatus[1], 1);
  EXPECT_EQ(LevelStatusManager::levelUnlockStatus[2], 0);
}

// Raised and never saved by hand: a clean quit still keeps them.
TEST_F(GameStatisticsTest, CountersSurviveARestart) {
  addStatistics();
  GameStatistics::Die_X_Times += 3;
  GameStatistics::Perfect_Levels_X_Times += 1;
  restart();
  EXPECT_EQ(GameStatistics::Die_X_Times, -1);
  addStatistics();
  EXPECT_EQ(GameStatistics::Die_X_Times, 3);
  EXPECT_EQ(GameStatistics::Perfect_Levels_X_Times, 1);
  EXPECT_EQ(GameStatistics::Jump_X_times, 0);
}

// "EndlessHighestScore" is read only; nothing of the game writes it.
TEST_F(GameStatisticsTest, EndlessHighestScoreIsNeverWritten) {
  addStatistics();
  GameStatistics::endlessHighestScore = 500;
  GameStatistics::SaveCounters();
  step();
  EXPECT_FALSE(ng::Prefs::hasKey("EndlessHighestScore"));
}

// The holder is never destroyed: the process is killed after the frame in which the counters changed.
TEST_F(GameStatisticsTest, CountersAreSavedInTheFrameTheyChange) {
  // No store connection may cross the fork: the parent holds none while the child runs.
  engine_.reset();
  GameStatistics::resetToClassDefaults();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    startEngine();
    addStatistics();
    step();
    GameStatistics::Jump_X_times += 4;
    GameStatistics::Earn_Money_X_Times += 250;
    step();
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

  GameStatistics::resetToClassDefaults();
  startEngine();
  addStatistics();
  EXPECT_EQ(GameStatistics::Jump_X_times, 4);
  EXPECT_EQ(GameStatistics::Earn_Money_X_Times, 250);
}

TEST_F(GameStatisticsTest, NegativeCountersAreSavedAsZero) {
  addStatistics();
  GameStatistics::Hit_Obstacles_X_Times = 6;
  step();
  GameStatistics::Hit_Obstacles_X_Times = -1;
  step();
  EXPECT_EQ(ng::Prefs::getInt("Hit_Obstacles_X_Times", -9), 0);
}

}  // namespace
