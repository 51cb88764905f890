// The game executable plays the shipped input scripts headless; the saved settings, the analytics file
// and the scene dump are read back from outside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "scripted_run.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// Ends in a slash because play appends the bare script name to it.
const std::string kShots = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/";

// The tests read exitCode, log, analyticsIds and ng::Prefs straight after play and open nothing
// themselves, so they depend on the base's run having filled them in.
struct GameRun : ngtest::ScriptedRun {
  void play(const std::string& script, int frames, std::vector<std::string> extra = {}) {
    // The race scripts play Level1 from its first frame; the build itself starts on the level map.
    std::vector<std::string> args = {"--headless", "--scene", "Level1", "--frames", std::to_string(frames), "--input", kShots + script};
    // Options of a single test, such as {"--ads", "never"}, go after the common ones.
    args.insert(args.end(), extra.begin(), extra.end());
    run(args);
  }
};

// The outcome keys a crash must leave alone.
const char* const kOutcomeKeys[] = {"isLevelComplete", "isLevelFailed", "runningScore", "currentLevelNumber",
                                    "targetLevelIndex", "levelCompleteBonus", "levelFailedBonus", "bestScore"};

TEST(RaceRuns, HoldingAccelerateReachesTheFinishAndSavesTheWin) {
  GameRun run;
  run.play("race-win.input", 1500);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.anyNamed("PlrFinished")) << "the finish trigger carries the player's first place";
  EXPECT_TRUE(run.activeAt("Main Camera/WinEffect"));
  // On the way the castle jump throws the bike over and its flip scores on the race HUD.
  ASSERT_NE(run.log.find("isCastleJump"), std::string::npos);
  EXPECT_LT(run.log.find("isCastleJump"), run.log.find("FLIP"));
  EXPECT_EQ(run.log.find("FLIP", run.log.find("FLIP") + 1), std::string::npos) << "one flip";
  struct Key {
    const char* key;
    int value;
  };
  for (Key k : {Key{"isLevelComplete", 1}, Key{"isLevelFailed", 0}, Key{"runningScore", 200},
                Key{"currentLevelNumber", 2}, Key{"targetLevelIndex", 2}, Key{"levelCompleteBonus", 200},
                Key{"bestScore", 200}, Key{"help", 1}}) {
    // Names the key in a failure. The fallback -99 below matches no expected value, so a key that
    // was never saved fails too.
    SCOPED_TRACE(k.key);
    EXPECT_EQ(ng::Prefs::getInt(k.key, -99), k.value);
  }
  EXPECT_EQ(ng::Prefs::getString("PlayerName", ""), "You");
  // Compares the whole list, so an extra, missing or reordered event fails.
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Complete_Level_1"}));
  EXPECT_NE(run.log.find("Failed: User not authenticated!"), std::string::npos) << "a desktop never signs in";
}

// The race result line of a scripted Level1 race, read from outside: the place must be one more than
// the number of opponents still in the race with a better time than the player's.
struct RaceResult {
  int place = 0;
  double time = 0;
  // Indexed from 0, while shotDown holds the opponents' numbers from 1: opponent 2 has its time in
  // opponents[1].
  double opponents[3] = {};
  std::set<int> shotDown;
};

// Walks over every result line in the log and keeps the values of the last, counting the lines so
// that a second result fails the test. With no match the result keeps its zeros, and the caller's
// check for a place of at least 1 stops there.
RaceResult raceResult(const std::string& log) {
  static const std::regex line(
      R"(Race result: place (\d+), time ([0-9.]+), opponents ([0-9.]+) ([0-9.]+) ([0-9.]+), shot down: (none|[0-9 ]+))");
  RaceResult r;
  int lines = 0;
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it, ++lines) {
    const std::smatch& m = *it;
    r.place = std::stoi(m[1]);
    r.time = std::stod(m[2]);
    // Groups 3 to 5 are the opponents' times, after the place and the player's time.
    for (int k = 0; k < 3; ++k) r.opponents[k] = std::stod(m[3 + k]);
    r.shotDown.clear();
    if (m[6] != "none") {
      std::istringstream in(m[6].str());
      // Extraction fails at the end of the text and ends the loop, so "1 3" gives the set {1, 3}.
      for (int k; in >> k;) r.shotDown.insert(k);
    }
  }
  EXPECT_EQ(lines, 1) << "one result line per race";
  return r;
}

// Works out the place again from the logged times instead of pinning it, so the times may shift
// without breaking the test as long as the good script still wins and the careless one does not.
TEST(RaceRuns, AGoodRaceWinsAndACarelessOneIsBeatenAsTheTimesSay) {
  struct Case {
    const char* script;
    bool wins;
  };
  for (Case c : {Case{"race-good.input", true}, Case{"race-careless.input", false}}) {
    SCOPED_TRACE(c.script);
    GameRun run;
    run.play(c.script, 1500);
    ASSERT_EQ(run.exitCode, 0);
    const RaceResult r = raceResult(run.log);
    ASSERT_GE(r.place, 1);
    EXPECT_GT(r.time, 0.0);
    int ahead = 0;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GT(r.opponents[k - 1], 0.0) << "opponent " << k << " has a time";
      // An opponent that was shot down does not count however good its time, and an equal time
      // does not put it ahead. With the player at 42, opponents at 40, 41 and 45 and the first
      // shot down, only the second is ahead, so the place must be 2.
      if (!r.shotDown.count(k) && r.opponents[k - 1] < r.time) ++ahead;
    }
    EXPECT_EQ(r.place - 1, ahead) << run.log;
    if (c.wins)
      EXPECT_EQ(r.place, 1);
    else
      EXPECT_GT(r.place, 1);
  }
}

// A crash is not saved as a failed level: the lose menu opens, but no outcome key may be written
// and no completion event sent.
TEST(RaceRuns, LettingGoBeforeTheKickerDropsTheBikeIntoThePitAndOpensTheLoseMenu) {
  GameRun run;
  run.play("race-crash.input", 1300);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.activeAt("HUD/LoseMenu"));
  EXPECT_TRUE(run.activeAt("HUD/LoseMenu/PlayerCrashedText"));
  EXPECT_FALSE(run.activeAt("HUD/LoseMenu/PlayerHitText"));
  EXPECT_FALSE(run.activeAt("HUD/LoseMenu/SkipButton")) << "one crash is not yet two losses in a row";
  EXPECT_TRUE(run.find("Main Camera/body trigger")) << "the crash sounds play at the listener";
  EXPECT_TRUE(run.anyNamed("BlastPieces"));
  // Asks for the key itself, not its value, because a stored 0 would also be a write.
  for (const char* key : kOutcomeKeys) EXPECT_FALSE(ng::Prefs::hasKey(key)) << key;
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1"}));
}

// The skip moves progress on to level 2 and sends the completion event as a win does, but with a
// bonus of 0 instead of 200. The two start events come from the two attempts that must fail before
// the button appears.
TEST(RaceRuns, TwoCrashesThenAWatchedVideoSkipTheLevel) {
  GameRun run;
  run.play("race-skip.input", 2760);
  ASSERT_EQ(run.exitCode, 0);
  struct Key {
    const char* key;
    int value;
  };
  // The skip returns to the level map, whose won path clears "isLevelComplete" at once.
  for (Key k : {Key{"isLevelComplete", 0}, Key{"isLevelFailed", 0}, Key{"currentLevelNumber", 2},
                Key{"targetLevelIndex", 2}, Key{"levelCompleteBonus", 0}}) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(ng::Prefs::getInt(k.key, -99), k.value);
  }
  EXPECT_FALSE(ng::Prefs::hasKey("runningScore")) << "a skip saves no running score";
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Start_Level_1", "Complete_Level_1"}));
  EXPECT_FALSE(run.activeAt("HUD/LoseMenu/SkipButton")) << "the skip button hides once it has skipped";
  EXPECT_FALSE(run.find("RewardedVideoOverlay")) << "the video closed";
}

// Same script and frame count as the skip test above, with only the ads mode changed, so the
// missing completion event and unsaved keys come down to the video that could not be shown.
TEST(RaceRuns, WithNoVideoToShowTheSkipButtonOpensTheAlertAndNothingIsSaved) {
  GameRun run;
  run.play("race-skip.input", 2760, {"--ads", "never"});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.activeAt("AlertPopup/Alert"));
  for (const char* key : kOutcomeKeys) EXPECT_FALSE(ng::Prefs::hasKey(key)) << key;
  EXPECT_EQ(run.analyticsIds, (std::vector<std::string>{"Start_Level_1", "Start_Level_1"}));
}

// Starts the program by hand because the run is meant to fail and its error output has to be
// caught in a file.
TEST(RaceRuns, AnUnknownAdsModeIsRefusedWithTheModes) {
  ngtest::TempDir dir;
  const std::string out = dir.file("out.txt");
  pid_t pid = fork();
  if (pid == 0) {
    // Redirects only the child's error stream, and exec hands the open descriptor on to the game.
    FILE* f = freopen(out.c_str(), "w", stderr);
    (void)f;
    std::string bin = NG_GAME_BINARY;
    execl(bin.c_str(), bin.c_str(), "--headless", "--frames", "1", "--ads", "sometimes", nullptr);
    // Reached only if execl fails. _exit ends the child without running the test program's exit
    // handlers or flushing buffers copied by the fork. The code 127 would meet the non-zero check,
    // but the text checks would still fail, as nothing has printed the modes.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string text = ng::files::readText(out).value_or("");
  EXPECT_NE(text.find("fill"), std::string::npos) << text;
  EXPECT_NE(text.find("fail"), std::string::npos) << text;
  EXPECT_NE(text.find("never"), std::string::npos) << text;
}

}  // namespace
