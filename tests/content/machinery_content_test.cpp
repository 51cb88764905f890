// The machinery scenes and their templates come from their tool; running it again gives the same bytes.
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

TEST(MachineryContent, TheGalleryToolRebuildsBothScenesAndTheirTemplates) {
  ngtest::TempDir dir;
  const int files = ngtest::expectToolRewritesShippedFiles("make-machinery-gallery", dir.path());
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/MachineryGallery.json")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("scenes/RunnerMachinery.json")));
  EXPECT_GT(files, 2) << "the templates come with the scenes";
}

}  // namespace
