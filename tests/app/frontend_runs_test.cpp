// The front-end screens run headless on fresh data folders, and the saved settings are read back; the
// screens themselves are the output of tools/make-frontend-scenes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = fs::path(NG_SOURCE_ASSETS_DIR) / "..";

// Blocks until the child ends and folds both ways of ending into one number: an exit code stays as
// it is, and a signal comes back negated, so a child killed by signal 11 gives -11. Comparing with
// 0 therefore catches a crash as well as a refusal.
int runProgram(const std::string& program, const std::vector<std::string>& args) {
  pid_t pid = ngtest::spawnProgram(program, args);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Sets the locale for the child runs and puts the test's own back afterwards.
class ScopedLocale {
 public:
  // Clears all three variables before setting LANG, because LC_ALL and LC_MESSAGES outrank it and
  // an inherited value would hide lang. An empty optional marks a variable that was unset, which
  // the destructor must unset again rather than set to an empty string.
  explicit ScopedLocale(const char* lang) {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      // Copied into a string at once: the pointer from getenv may not outlive the unsetenv below.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("LANG", lang, 1);
  }
  ~ScopedLocale() {
    for (auto& [k, v] : saved_) {
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One data folder serves every play of the same object, so a second play starts from what the
// first one saved. The destructor's body runs before the members go, so the store is closed before
// dir is destroyed.
struct ScreenRun {
  ngtest::TempDir dir;
  std::string log;
  // Plays a scene headless; the store is then open for reading.
  int play(const std::string& scene, int frames = 30) {
    // Lets go of the store a previous play left open, so the child has the file to itself.
    ng::Prefs::close();
    const int rc = runProgram(NG_GAME_BINARY, {"--headless", "--scene", scene, "--frames", std::to_string(frames), "--data-dir",
                                               dir.path(), "--log", dir.file("game.log")});
    log = ng::files::readText(dir.file("game.log")).value_or("");
    ng::Prefs::open(dir.file("prefs.db"));
    return rc;
  }
  ~ScreenRun() { ng::Prefs::close(); }
};

TEST(FrontendRuns, TheFirstRunLanguageIsStoredOnceAndKept) {
  ScreenRun run;
  {
    ScopedLocale fr("fr_FR.UTF-8");
    ASSERT_EQ(run.play("ChooseLanguage"), 0);
  }
  EXPECT_EQ(ng::Prefs::getInt("selectedLanguage", -1), 3);
  EXPECT_EQ(ng::Prefs::getInt("firstTimeFlagLang"), 1);
  {
    // A second run on the same folder under another locale: if the screen chose again, the stored
    // 3 would follow the German setting.
    ScopedLocale de("de_DE.UTF-8");
    ASSERT_EQ(run.play("ChooseLanguage"), 0);
  }
  EXPECT_EQ(ng::Prefs::getInt("selectedLanguage", -1), 3);
}

TEST(FrontendRuns, TheGridStoresTheLevelsOnItsFirstRun) {
  ScreenRun run;
  ASSERT_EQ(run.play("AreaScene"), 0);
  // The fallback 9 is none of the expected values, so a key that was never stored fails instead of
  // passing as 0 or -1.
  EXPECT_EQ(ng::Prefs::getInt("level1", 9), 0);
  for (int n = 2; n <= 40; ++n) EXPECT_EQ(ng::Prefs::getInt("level" + std::to_string(n), 9), -1) << n;
  EXPECT_EQ(run.log.find("Scene file"), std::string::npos) << run.log;
}

TEST(FrontendRuns, TheCarouselStoresTheBikesOnItsFirstRun) {
  ScreenRun run;
  ASSERT_EQ(run.play("BikeSelection"), 0);
  EXPECT_EQ(ng::Prefs::getInt("BikeStatus_1", 9), 1);
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(ng::Prefs::getInt("BikeStatus_" + std::to_string(n), 9), 0) << n;
  // Pins the count of bikes at four: the first stored as 1, the next three as 0, and no fifth key.
  EXPECT_FALSE(ng::Prefs::hasKey("BikeStatus_5"));
}

// The developer scenes build and run; no player scene carries a developer component.
TEST(FrontendRuns, DeveloperScenesRunAndStayOutOfThePlayersScenes) {
  for (const char* scene : {"Main", "Test"}) {
    ScreenRun run;
    ASSERT_EQ(run.play(scene, 60), 0) << scene;
    EXPECT_EQ(run.log.find("Scene file"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("is not a root object"), std::string::npos) << run.log;
  }
  // The quotes are part of each search text, so "Test" does not match "Testing" or "TestDash".
  const char* developer[] = {"\"Fps\"", "\"TestDash\"", "\"TestTime\"", "\"ScreenToWorldPointExample\"", "\"UpperCaseSentence\"",
                             "\"Testing\"", "\"Highlight_Lane\"", "\"temp\"", "\"UITExtScript\"", "\"Test\"", "\"NewBehaviourScript\""};
  for (const auto& e : fs::directory_iterator(kRoot / "assets/scenes")) {
    const std::string name = e.path().stem().string();
    if (name == "Main" || name == "Test") continue;
    const std::string text = ng::files::readText(e.path().string()).value_or("");
    for (const char* type : developer)
      EXPECT_EQ(text.find(std::string("\"type\": ") + type), std::string::npos) << name << " carries " << type;
  }
}

// A file that cannot be opened reads as an empty string, so a missing twin shows up as a
// difference from a non-empty one.
std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FrontendScenesTool, ARunAgainGivesTheCommittedBytes) {
  ngtest::TempDir out;
  ASSERT_EQ(runProgram("/usr/bin/python3", {(kRoot / "tools/make-frontend-scenes").string(), out.path()}), 0);
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(out.path()) / "assets")) {
    if (!e.is_regular_file()) continue;
    // The path below the output folder is also the path below kRoot, since the tool writes its
    // files under the same assets folder layout.
    const fs::path rel = fs::relative(e.path(), out.path());
    EXPECT_EQ(bytes(e.path()), bytes(kRoot / rel)) << rel << " differs from a fresh run";
    ++compared;
  }
  // Keeps a run that wrote next to nothing from passing on an almost empty loop.
  EXPECT_GT(compared, 20);
}

}  // namespace
