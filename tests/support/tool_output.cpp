/*
 * Runs a tool as a child process, waits for it to end, then walks its output folder and compares
 * each file with its shipped counterpart. The walk starts from the output, so shipped files the
 * tool didn't write are not looked at.
 */
#include "support/tool_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/io/files.h"
#include "support/process.h"

namespace ngtest {

int expectToolRewritesShippedFiles(const std::string& tool, const std::string& out,
                                   const std::vector<std::string>& args) {
  const std::string assets = NG_SOURCE_ASSETS_DIR;
  std::vector<std::string> all = args;
  all.push_back(out);
  int status = 0;
  waitpid(spawnProgram(assets + "/../tools/" + tool, all), &status, 0);
  // A tool that can't be started exits with 127 and so fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tool << " failed";
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), out).string();
    SCOPED_TRACE(rel + " (run tools/" + tool + " and commit what it writes)");
    auto made = ng::files::readBytes(e.path().string());
    auto shipped = ng::files::readBytes(assets + "/" + rel);
    // Expectations don't stop the loop, so one run reports every differing file.
    EXPECT_TRUE(made && shipped) << "written but not shipped";
    if (made && shipped) EXPECT_TRUE(*made == *shipped);
    ++files;
  }
  return files;
}

}  // namespace ngtest
