/*
 * Tests writing, reading, listing and removing files in a temporary folder, then the functions
 * that join and choose paths. A write goes to a temporary file that is renamed over the target, so
 * the tests list the folder after successes and failures to show that no stray file remains.
 * Failures are judged by the return value and by the captured log: a failed write is reported,
 * while a missing file is not. The path tests change process-wide overrides and environment
 * variables, which they clear or restore before ending.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "support/temp_dir.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::logging::setQuiet(true);
    // A fatal failure here keeps the test body from running without a folder of its own.
    ASSERT_FALSE(dir.path().empty());
  }
  // Runs even when SetUp failed, so quiet mode does not leak into later tests.
  void TearDown() override { ng::logging::setQuiet(false); }
  ngtest::TempDir dir;
};

TEST_F(FilesTest, WriteThenReadBackBytesAndText) {
  const std::string path = dir.file("ghost.bin");
  // The zeros inside and at the end would be lost if the content were handled as a C string.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
  ASSERT_TRUE(ng::files::writeBytes(path, bytes));
  EXPECT_EQ(ng::files::readBytes(path), bytes);
  EXPECT_EQ(ng::files::fileSize(path), 5u);

  // Writes to the same path with another length, so the old content must be replaced as a whole.
  ASSERT_TRUE(ng::files::writeText(path, "replaced"));
  EXPECT_EQ(ng::files::readText(path), "replaced");
  // The temporary file was renamed over the target: nothing else is left in the folder.
  EXPECT_EQ(ng::files::list(dir.path()), std::vector<std::string>{"ghost.bin"});
}

TEST_F(FilesTest, WriteInterruptedBeforeRenameLeavesTheOldFileAndNoTemporary) {
  const std::string path = dir.file("settings.json");
  ASSERT_TRUE(ng::files::writeText(path, "old"));
  ng::LogCapture capture;
  ng::files::testing::interruptNextWriteBeforeRename();
  EXPECT_FALSE(ng::files::writeText(path, "new and longer"));
  EXPECT_EQ(ng::files::readText(path), "old");
  EXPECT_EQ(ng::files::list(dir.path()), std::vector<std::string>{"settings.json"});
  // The line has to name the target the caller asked for.
  EXPECT_TRUE(capture.contains(path));
  // Only the next write is interrupted.
  EXPECT_TRUE(ng::files::writeText(path, "new"));
  EXPECT_EQ(ng::files::readText(path), "new");
}

TEST_F(FilesTest, FailedRenameCleansUpItsTemporaryFile) {
  // A rename over a folder that holds a file fails after the temporary file is written.
  const std::string blocked = dir.file("blocked");
  ASSERT_TRUE(ng::files::createDirectories(blocked));
  ASSERT_TRUE(ng::files::writeText(ng::paths::join(blocked, "inside"), "x"));
  ng::LogCapture capture;
  EXPECT_FALSE(ng::files::writeText(blocked, "data"));
  // The failure is reported once, under writeBytes even though writeText was called.
  EXPECT_EQ(capture.count("files::writeBytes"), 1);
  EXPECT_EQ(ng::files::list(dir.path()), std::vector<std::string>{"blocked"});
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithOneLine) {
  ng::LogCapture capture;
  // Missing parent folders are not created by a write; a caller has to use createDirectories
  // first.
  EXPECT_FALSE(ng::files::writeText(dir.file("no/such/folder/file.txt"), "x"));
  EXPECT_EQ(capture.count("files::writeBytes"), 1);
}

TEST_F(FilesTest, ListExistsRemove) {
  ASSERT_TRUE(ng::files::createDirectories(dir.file("b/deep/er")));
  ASSERT_TRUE(ng::files::writeText(dir.file("c.txt"), "c"));
  ASSERT_TRUE(ng::files::writeText(dir.file("a.txt"), "a"));
  ASSERT_TRUE(ng::files::writeText(dir.file("b/deep/er/z.txt"), "z"));

  // The list is in name order although c.txt was written first. It mixes files with folders and
  // does not descend, so z.txt is absent.
  EXPECT_EQ(ng::files::list(dir.path()), (std::vector<std::string>{"a.txt", "b", "c.txt"}));
  EXPECT_TRUE(ng::files::exists(dir.file("a.txt")));
  EXPECT_FALSE(ng::files::isDirectory(dir.file("a.txt")));
  EXPECT_TRUE(ng::files::isDirectory(dir.file("b")));

  EXPECT_TRUE(ng::files::remove(dir.file("a.txt")));
  EXPECT_FALSE(ng::files::exists(dir.file("a.txt")));
  // Removing something that is already gone counts as a failure.
  EXPECT_FALSE(ng::files::remove(dir.file("a.txt")));
  // remove() only takes empty folders; removeAll() takes the whole tree.
  EXPECT_FALSE(ng::files::remove(dir.file("b")));
  EXPECT_TRUE(ng::files::removeAll(dir.file("b")));
  EXPECT_EQ(ng::files::list(dir.path()), std::vector<std::string>{"c.txt"});
}

TEST_F(FilesTest, MissingFilesAreQuietEmptyResults) {
  ng::LogCapture capture;
  // A missing file gives no value at all, which keeps it distinct from a file that exists with no
  // content.
  EXPECT_FALSE(ng::files::readBytes(dir.file("missing")).has_value());
  EXPECT_FALSE(ng::files::readText(dir.file("missing")).has_value());
  EXPECT_FALSE(ng::files::fileSize(dir.file("missing")).has_value());
  EXPECT_TRUE(ng::files::list(dir.file("missing")).empty());
  // Quiet mode does not explain the silence, since a capture still receives lines while it is on.
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(FilesTest, ReadingAFolderFailsWithALine) {
  ng::LogCapture capture;
  // Unlike a missing path, a folder exists but cannot be read as a file, so this is logged with
  // its path.
  EXPECT_FALSE(ng::files::readBytes(dir.path()).has_value());
  EXPECT_TRUE(capture.contains(dir.path()));
}

TEST(Paths, Join) {
  struct Case {
    const char* a;
    const char* b;
    const char* joined;
  };
  // A trailing slash on the first part must not double the separator, and an absolute second part
  // replaces the first altogether.
  const Case cases[] = {
      {"/data", "prefs.db", "/data/prefs.db"},
      {"/data/", "prefs.db", "/data/prefs.db"},
      {"", "prefs.db", "prefs.db"},
      {"/data", "", "/data"},
      {"/data", "/abs/file", "/abs/file"},
  };
  for (const auto& c : cases) EXPECT_EQ(ng::paths::join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Paths, PersistentDataFollowsXdgAndIsCreated) {
  ngtest::TempDir dir;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once because setenv may invalidate the pointer from getenv. From here on oldXdg only
  // tells whether the variable was set.
  std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  ng::paths::setPersistentDataPath("");
  EXPECT_EQ(ng::paths::persistentDataPath(), dir.file("nitroghost"));
  EXPECT_TRUE(ng::files::isDirectory(dir.file("nitroghost")));

  ng::paths::setPersistentDataPath(dir.file("override/data"));
  EXPECT_EQ(ng::paths::persistentDataPath(), dir.file("override/data"));
  // Two levels were missing here, so setting the path has to create the parents as well.
  EXPECT_TRUE(ng::files::isDirectory(dir.file("override/data")));

  ng::paths::setPersistentDataPath("");
  // A variable that was not set before is removed again, because set and unset are different
  // states to whatever reads it next.
  if (oldXdg) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

TEST(Paths, ShippedFilesOverrideWinsOverEnvironment) {
  setenv("NITROGHOST_ASSETS", "/from/env", 1);
  EXPECT_EQ(ng::paths::shippedFilesPath(), "/from/env");
  // The environment variable stays set, so the changed result shows that the override takes
  // precedence.
  ng::paths::setShippedFilesPath("/from/flag");
  EXPECT_EQ(ng::paths::shippedFilesPath(), "/from/flag");
  ng::paths::setShippedFilesPath("");
  unsetenv("NITROGHOST_ASSETS");
  // With the variable removed as well, there is still a path to fall back on.
  EXPECT_FALSE(ng::paths::shippedFilesPath().empty());
}

}  // namespace
