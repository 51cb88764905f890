// The wording pictures and the picture-set templates are made by tools/make-language-images; running the
// renderer and the template writer again gives the same bytes as the committed files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = fs::path(NG_SOURCE_ASSETS_DIR) / "..";

std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int run(const std::string& program, const std::vector<std::string>& args) {
  pid_t pid = ngtest::spawnProgram(program, args);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file under `made` equals the committed one, and every committed one was made.
void expectSameTree(const fs::path& made, const fs::path& committed, const std::string& suffix) {
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(committed)) {
    if (!e.is_regular_file() || e.path().string().find(suffix) == std::string::npos) continue;
    const fs::path rel = fs::relative(e.path(), committed);
    ASSERT_TRUE(fs::exists(made / rel)) << rel;
    EXPECT_EQ(bytes(made / rel), bytes(e.path())) << rel << " differs from a fresh run";
    ++compared;
  }
  for (const auto& e : fs::recursive_directory_iterator(made))
    if (e.is_regular_file()) EXPECT_TRUE(fs::exists(committed / fs::relative(e.path(), made))) << e.path();
  EXPECT_GT(compared, 0);
}

TEST(LanguageImages, ARunAgainGivesTheCommittedBytes) {
  ngtest::TempDir out;
  ASSERT_EQ(run(NG_LANGUAGE_IMAGES_BINARY, {(kRoot / "tools/lang/wording.json").string(), out.path()}), 0);
  expectSameTree(out.path(), kRoot / "assets/images/lang", ".png");
  // Eight languages with sixteen pictures each, and eight names.
  int pictures = 0;
  for (const auto& e : fs::recursive_directory_iterator(out.path())) pictures += e.is_regular_file();
  EXPECT_EQ(pictures, 8 * 16 + 8);
}

TEST(LanguageImages, TheHolderTemplatesAreTheWritersOutput) {
  ngtest::TempDir out;
  ASSERT_EQ(run("/usr/bin/python3", {(kRoot / "tools/lang/make_holders.py").string(), (kRoot / "tools/lang/wording.json").string(),
                            out.path()}),
            0);
  for (const auto& e : fs::directory_iterator(out.path()))
    EXPECT_EQ(bytes(e.path()), bytes(kRoot / "assets/templates" / e.path().filename())) << e.path().filename();
}

}  // namespace
