// The car sample's and the rider lab's scenes come from tools/make-car-sample, the car's sounds from
// tools/make-sounds; running the tools again gives the same bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;

// Runs a tool from the source tree with the output folder as its only argument and waits for it to
// end. A tool killed by a signal gives -1, so it can't pass for an exit code of 0.
int runTool(const std::string& tool, const std::string& out) {
  pid_t pid = ngtest::spawnProgram(kAssets + "/../tools/" + tool, {out});
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compares byte by byte, so even a changed line end counts. A missing file ends this helper only,
// and the caller's loop goes on to the next sound.
void expectShipped(const std::string& made, const std::string& shipped) {
  SCOPED_TRACE(shipped);
  auto a = ng::files::readBytes(made);
  auto b = ng::files::readBytes(kAssets + "/" + shipped);
  ASSERT_TRUE(a && b) << "written but not shipped";
  EXPECT_TRUE(*a == *b);
}

TEST(CarContent, TheCarToolRebuildsBothScenesTheirMaterialsAndControllers) {
  ngtest::TempDir dir;
  const int files = ngtest::expectToolRewritesShippedFiles("make-car-sample", dir.path());
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/CarSample.json")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/RiderPrototypes.json")));
  // The two scenes alone can't meet this bound.
  EXPECT_GT(files, 4);
}

TEST(CarContent, TheSoundToolRebuildsTheCarsSounds) {
  ngtest::TempDir dir;
  // Without a finished run, the comparisons below would only report missing files.
  ASSERT_EQ(runTool("make-sounds", dir.path()), 0);
  for (const char* f : {"car_engine.wav", "car_skid.wav", "car_rolling.wav", "car_impact_middle1.wav",
                        "car_impact_middle2.wav", "car_impact_great.wav"})
    expectShipped(dir.file(f), std::string("sounds/") + f);
}

}  // namespace
