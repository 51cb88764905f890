// The shipped map and sounds come from their tools; running the tools again gives the same bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = std::string(NG_SOURCE_ASSETS_DIR) + "/..";

// Waits for the tool to end and gives its exit code, or -1 when a signal ended it, a value that no
// exit code can have.
int runTool(const std::string& tool, const std::vector<std::string>& args) {
  pid_t pid = ngtest::spawnProgram(kSource + "/tools/" + tool, args);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MapContent, TheMapToolRebuildsTheShippedMapAndItsStripScene) {
  ngtest::TempDir dir;
  ASSERT_TRUE(ng::files::createDirectories(dir.file("templates")));
  ASSERT_TRUE(ng::files::createDirectories(dir.file("scenes")));
  // The tool is given the template's path alone and puts the strip scene in the scenes folder
  // beside it, so both folders are made first.
  ASSERT_EQ(runTool("make-map", {dir.file("templates/LevelMap.json")}), 0);
  for (const char* f : {"templates/LevelMap.json", "scenes/LevelsMapTest.json"}) {
    SCOPED_TRACE(f);
    auto made = ng::files::readBytes(dir.file(f));
    auto shipped = ng::files::readBytes(std::string(NG_SOURCE_ASSETS_DIR) + "/" + f);
    ASSERT_TRUE(made && shipped);
    // Compared as one bool, so a mismatch does not print the whole contents of both files.
    EXPECT_TRUE(*made == *shipped);
  }
}

TEST(MapContent, TheSoundToolRebuildsTheMapsSounds) {
  ngtest::TempDir dir;
  // This tool takes a folder and writes the sounds straight into it, while the shipped ones sit
  // under sounds.
  ASSERT_EQ(runTool("make-sounds", {dir.path()}), 0);
  for (const char* f : {"map_music.wav", "star_collected.wav", "level_unlock.wav", "click.wav"}) {
    SCOPED_TRACE(f);
    auto made = ng::files::readBytes(dir.file(f));
    auto shipped = ng::files::readBytes(std::string(NG_SOURCE_ASSETS_DIR) + "/sounds/" + f);
    ASSERT_TRUE(made && shipped);
    EXPECT_TRUE(*made == *shipped);
  }
}

}  // namespace
