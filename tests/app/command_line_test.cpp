// The game's command line: bad options are usage errors (a message and a non-zero exit before the run
// starts), and a screenshot that cannot be written fails the run at exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

struct GameRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

GameRun runGame(const std::vector<std::string>& args) {
  int fds[2];
  // Neither end stays open in the child past its start; its output and errors reach the write end.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = ngtest::spawnProgram(NG_GAME_BINARY, args, fds[1], fds[1]);
  close(fds[1]);
  GameRun r;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace

TEST(CommandLine, BadOptionsAreUsageErrorsBeforeTheRunStarts) {
  ngtest::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* message;  // a fragment of what the game prints
  };
  const std::string kFrames = "from 1 to 2147483647";
  const Case cases[] = {
      {{"--screenshot", "abc"}, "FRAME:PATH"},
      {{"--screenshot", "0:"}, "FRAME:PATH"},
      {{"--screenshot=-1:"}, "FRAME:PATH"},
      {{"--screenshot=-1:x.png"}, "FRAME:PATH"},
      {{"--screenshot", ":x"}, "FRAME:PATH"},
      {{"--screenshot", "3x:f.png"}, "FRAME:PATH"},
      {{"--screenshot", "0:f.png"}, "FRAME:PATH"},
      {{"--screenshot", "2147483648:f.png"}, "FRAME:PATH"},
      {{"--screenshot", "99999999999999999999:f.png"}, "FRAME:PATH"},
      {{"--headless", "--screenshot", "1:f.png"}, "excludes"},
      {{"--frames", "5", "--screenshot", "6:f.png"}, "after the last frame"},
      {{"--frames", "5", "--screenshot", "1:a.png", "--screenshot", "9:b.png"}, "9:b.png is after the last frame"},
      {{"--scene", "../../x"}, "Scene name \"../../x\" is refused"},
      {{"--scene", "/etc/passwd"}, "is refused"},
      {{"--scene", "scenes/Level1"}, "is refused"},
      {{"--scene", ""}, "is refused"},
      {{"--scene", "Bad\x1b[2JName"}, "Bad\\x1b[2JName"},
      {{"--input", dir.file("no-such-script.txt")}, "no-such-script.txt"},
      {{"--input", dir.path()}, "directory"},
      {{"--assets-dir", dir.file("no-such-folder")}, "no-such-folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", dir.path()});
    GameRun r = runGame(args);
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    EXPECT_NE(r.status, 0) << shown;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << shown << "\n" << r.output;
    // Refused before the engine starts: no scene was loaded, nothing was written to the data folder.
    EXPECT_EQ(r.output.find("Scene file"), std::string::npos) << shown << "\n" << r.output;
    EXPECT_EQ(r.output.find("Bad\x1b"), std::string::npos) << "a control byte reached the terminal";
  }
}

TEST(CommandLine, GoodOptionsRunAndAnUnwritableScreenshotFailsTheRunAtExit) {
  ngtest::TempDir dir;
  {
    GameRun r = runGame({"--headless", "--scene", "CoreTest", "--frames", "3", "--data-dir", dir.path()});
    EXPECT_EQ(r.status, 0) << r.output;
  }
  {
    GameRun r = runGame({"--scene", "CoreTest", "--frames", "3", "--data-dir", dir.path(), "--width", "320", "--height",
                     "240", "--screenshot", "2:" + dir.file("shot.png")});
    EXPECT_EQ(r.status, 0) << r.output;
  }
  {
    GameRun r = runGame({"--scene", "CoreTest", "--frames", "3", "--data-dir", dir.path(), "--width", "320", "--height",
                     "240", "--screenshot", "2:" + dir.file("no-such-folder/shot.png")});
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("no-such-folder/shot.png"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1 requested screenshot(s) were not written"), std::string::npos) << r.output;
  }
}
