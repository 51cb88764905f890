// The riders and their pictures are the output of tools/make-riders: running it again gives the same
// bytes, so a hand edit or a forgotten regeneration shows here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

namespace fs = std::filesystem;

TEST(RiderContent, MakeRidersGivesTheCommittedBytes) {
  ngtest::TempDir out;
  const int files = ngtest::expectToolRewritesShippedFiles("make-riders", out.path());
  // Six templates, five race riders, twelve materials and the pictures.
  EXPECT_GE(files, 6 + 5 + 12 + 6);
}

}  // namespace
