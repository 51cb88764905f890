// Runs the game executable in a child process: durability of saved settings across a kill, and start-up
// over a damaged settings store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {
pid_t spawnGame(const std::vector<std::string>& args) { return ngtest::spawnProgram(NG_GAME_BINARY, args); }

// Blocks until the child ends and reaps it. An exit code comes back as it is and a signal as its
// negative, so one number tells them apart: a clean exit gives 0, SIGKILL gives -9.
int waitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
}  // namespace

TEST(GameProcess, ASettingWrittenInAFrameSurvivesAKillAfterThatFrame) {
  ngtest::TempDir dir;
  std::string log = dir.file("game.log");
  pid_t pid = spawnGame({"--headless", "--scene", "PrefsKillTest", "--data-dir", dir.path(), "--log", log});
  // A pid of 0 or -1 must not get as far as kill(), which would then signal a whole process group
  // or every process it may reach.
  ASSERT_GT(pid, 0);
  bool committed = false;
  // Polls for at most 600 x 50 ms, about 30 s, plus the reads. The log may not exist yet, so a
  // failed read counts as not committed.
  for (int i = 0; i < 600 && !committed; ++i) {
    auto text = ng::files::readText(log);
    committed = text && text->find("DevPrefsWriter: committed killtest.value") != std::string::npos;
    if (!committed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The child is killed and reaped even when the line never came, because the assertion on
  // committed leaves the test and would otherwise leave the game running.
  kill(pid, SIGKILL);
  EXPECT_EQ(waitExit(pid), -SIGKILL);
  ASSERT_TRUE(committed) << "the game never reported the committed frame";
  ng::Prefs::open(dir.file("prefs.db"));
  EXPECT_EQ(ng::Prefs::getInt("killtest.value", -1), 4242);
  ng::Prefs::close();
}

TEST(GameProcess, ADamagedSettingsStoreIsMovedAsideAndTheGameStartsFromDefaults) {
  ngtest::TempDir dir;
  std::string garbage(8192, '\x5a');
  ASSERT_TRUE(ng::files::writeText(dir.file("prefs.db"), "not a database " + garbage));
  pid_t pid = spawnGame({"--headless", "--scene", "CoreTest", "--frames", "10", "--data-dir", dir.path(), "--log",
                         dir.file("game.log")});
  EXPECT_EQ(waitExit(pid), 0);
  bool movedAside = false;
  // rfind with position 0 matches only at the start of the name, so this is a prefix test; what
  // follows the dash is left open.
  for (auto& name : ng::files::list(dir.path())) movedAside |= name.rfind("prefs.db.damaged-", 0) == 0;
  EXPECT_TRUE(movedAside);
  auto log = ng::files::readText(dir.file("game.log"));
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("prefs.db.damaged-"), std::string::npos);
}

TEST(GameProcess, HeadlessRunOfATestSceneExitsCleanlyAndDumpsTheScene) {
  ngtest::TempDir dir;
  pid_t pid = spawnGame({"--headless", "--scene", "CoreTest", "--frames", "120", "--data-dir", dir.path(),
                         "--dump-scene", dir.file("dump.json")});
  // Waiting for the exit first means the dump is complete when it is read.
  EXPECT_EQ(waitExit(pid), 0);
  auto dump = ng::files::readText(dir.file("dump.json"));
  ASSERT_TRUE(dump.has_value());
  EXPECT_NE(dump->find("\"path\": \"Root/Child\""), std::string::npos);
  EXPECT_NE(dump->find("\"frame\": 120"), std::string::npos);
}
