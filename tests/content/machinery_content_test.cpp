// The machinery scenes and their templates come from their tool; running it again gives the same bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;

TEST(MachineryContent, TheGalleryToolRebuildsBothScenesAndTheirTemplates) {
  ngtest::TempDir dir;
  pid_t pid = ngtest::spawnProgram(kAssets + "/../tools/make-machinery-gallery", {dir.path()});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), dir.path()).string();
    SCOPED_TRACE(rel);
    auto made = ng::files::readBytes(e.path().string());
    auto shipped = ng::files::readBytes(kAssets + "/" + rel);
    ASSERT_TRUE(made && shipped) << "written but not shipped";
    EXPECT_TRUE(*made == *shipped);
    ++files;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/MachineryGallery.json")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/RunnerMachinery.json")));
  EXPECT_GT(files, 2) << "the templates come with the scenes";
}

}  // namespace
