// The riders and their pictures are the output of tools/make-riders: running it again gives the same
// bytes, so a hand edit or a forgotten regeneration shows here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/io/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(RiderContent, MakeRidersGivesTheCommittedBytes) {
  const fs::path assets = NG_SOURCE_ASSETS_DIR;
  ngtest::TempDir out;
  pid_t pid = ngtest::spawnProgram((assets / "../tools/make-riders").string(), {out.path()});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), out.path());
    SCOPED_TRACE(rel.string());
    const auto made = ng::files::readText(entry.path().string());
    const auto committed = ng::files::readText((assets / rel).string());
    ASSERT_TRUE(made && committed);
    EXPECT_TRUE(*made == *committed) << "run tools/make-riders and commit its output";
    ++files;
  }
  // Six templates, five race riders, twelve materials and the pictures.
  EXPECT_GE(files, 6 + 5 + 12 + 6);
}

}  // namespace
