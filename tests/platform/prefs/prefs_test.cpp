/*
 * Exercises a key-value store that answers from memory and writes to a SQLite file in batches. A
 * set or delete changes the in-memory view at once and queues a write, which commitFrame, save or
 * close then carries to disk; the tests confirm this by reopening the file or by reading it
 * through a second connection. The store is reached through static calls, so its state would pass
 * from one test to the next, and tests close it at their start or end. Later tests damage, lock or
 * write-protect the file, or kill a process that is writing it, and check what can still be read.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "support/temp_dir.h"

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::logging::setQuiet(true);
    // Without a temporary folder the database path would point somewhere else, so the test stops
    // before opening anything.
    ASSERT_FALSE(dir.path().empty());
    db = dir.file("prefs.db");
    ASSERT_TRUE(ng::Prefs::open(db));
  }
  void TearDown() override {
    ng::Prefs::close();
    ng::logging::setQuiet(false);
  }
  // Closing writes out the queue and drops the values in memory, so whatever is read afterwards
  // came from the file. The ASSERT in here only leaves this helper; the calling test runs on,
  // though marked as failed.
  void reopen() {
    ng::Prefs::close();
    ASSERT_TRUE(ng::Prefs::open(db));
  }
  // A second, plain connection, to see what is really on disk.
  std::optional<std::string> rawValue(const std::string& key) {
    sqlite3* raw = nullptr;
    std::optional<std::string> result;
    // A read-only connection cannot create the file or alter what it is meant to check. A failed
    // open gives the same nullopt as a missing row.
    if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(raw, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
      sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite converts a stored number to text here, so the integer 100 compares as "100". The
        // text belongs to the statement and is copied into the result before finalize frees it.
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
      sqlite3_finalize(statement);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // condition.
    sqlite3_close(raw);
    return result;
  }

  ngtest::TempDir dir;
  std::string db;
};

TEST_F(PrefsTest, MissingKeysGiveTheCallersDefault) {
  EXPECT_EQ(ng::Prefs::getInt("best_lap"), 0);
  EXPECT_EQ(ng::Prefs::getInt("best_lap", 7), 7);
  EXPECT_EQ(ng::Prefs::getFloat("volume", 0.8f), 0.8f);
  EXPECT_EQ(ng::Prefs::getString("rider", "anon"), "anon");
  // Asking with a default must not store that default.
  EXPECT_FALSE(ng::Prefs::hasKey("best_lap"));
}

TEST_F(PrefsTest, TypedValuesReadBackAndSurviveReopen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
  // int.
  ng::Prefs::setInt("coins", -2147483647 - 1);
  ng::Prefs::setInt("level", 12);
  ng::Prefs::setFloat("volume", 0.1f);
  ng::Prefs::setFloat("far", std::numeric_limits<float>::infinity());
  // SQLite turns a bound NaN into NULL, so this value needs handling of its own to survive the
  // reopen.
  ng::Prefs::setFloat("unset", nan);
  ng::Prefs::setString("rider", "Zoë \"the ghost\"");
  ng::Prefs::setString("empty", "");
  // The first pass reads values still in memory and the second those loaded from the file, because
  // reopen() runs at the end of the loop.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
    EXPECT_EQ(ng::Prefs::getInt("coins"), -2147483647 - 1);
    EXPECT_EQ(ng::Prefs::getInt("level"), 12);
    EXPECT_EQ(ng::Prefs::getFloat("volume"), 0.1f);
    EXPECT_EQ(ng::Prefs::getFloat("far"), std::numeric_limits<float>::infinity());
    // The default of 1 tells a stored NaN from a missing key.
    EXPECT_TRUE(std::isnan(ng::Prefs::getFloat("unset", 1.0f)));
    EXPECT_EQ(ng::Prefs::getString("rider"), "Zoë \"the ghost\"");
    EXPECT_TRUE(ng::Prefs::hasKey("empty"));
    EXPECT_EQ(ng::Prefs::getString("empty", "default"), "");
    reopen();
  }
}

TEST_F(PrefsTest, ReadWithAnotherTypeGivesTheDefaultAndKeepsTheValue) {
  ng::Prefs::setInt("i", 3);
  ng::Prefs::setFloat("f", 2.5f);
  ng::Prefs::setString("s", "42");
  struct Case {
    const char* key;
    int intRead;
    float floatRead;
    std::string stringRead;
  };
  // The defaults -1, -1.0 and "def" differ from all stored values, so a silent conversion would
  // show: the int 3 must not read as 3.0, nor the string "42" as 42.
  const Case cases[] = {
      {"i", 3, -1.0f, "def"},
      {"f", -1, 2.5f, "def"},
      {"s", -1, -1.0f, "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ng::Prefs::getInt(c.key, -1), c.intRead);
    EXPECT_EQ(ng::Prefs::getFloat(c.key, -1.0f), c.floatRead);
    EXPECT_EQ(ng::Prefs::getString(c.key, "def"), c.stringRead);
    EXPECT_TRUE(ng::Prefs::hasKey(c.key));
  }
  // A set with another type replaces the value and its type.
  ng::Prefs::setFloat("i", 9.5f);
  // The new type has to be on disk too, not only in memory.
  reopen();
  EXPECT_EQ(ng::Prefs::getInt("i", -1), -1);
  EXPECT_EQ(ng::Prefs::getFloat("i"), 9.5f);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheDisk) {
  ng::Prefs::setInt("a", 1);
  ng::Prefs::setInt("b", 2);
  // Committing first puts both rows on disk, so the delete has a real row to remove and not just a
  // queued write to cancel.
  ng::Prefs::commitFrame();
  ng::Prefs::deleteKey("a");
  EXPECT_FALSE(ng::Prefs::hasKey("a"));
  EXPECT_EQ(ng::Prefs::getInt("a", 5), 5);
  reopen();
  EXPECT_FALSE(ng::Prefs::hasKey("a"));
  EXPECT_EQ(ng::Prefs::getInt("b"), 2);

  // The order of the queue matters: if the delete-all ran after the later set, "c" would be lost
  // with the rest.
  ng::Prefs::deleteAll();
  // Written after the delete-all in the same frame: must survive it.
  ng::Prefs::setInt("c", 3);
  reopen();
  EXPECT_FALSE(ng::Prefs::hasKey("b"));
  EXPECT_EQ(ng::Prefs::getInt("c"), 3);
}

TEST_F(PrefsTest, CommitFrameWritesEachFrameInOneTransaction) {
  // The count is compared with its starting value, since opening the store or earlier tests may
  // already have added to it.
  const uint64_t before = ng::Prefs::commitCount();
  for (int i = 0; i < 50; ++i) ng::Prefs::setInt("key" + std::to_string(i), i);
  // A second write to a queued key replaces the first, so 51 sets leave 50 pending writes and the
  // disk later shows 100 for key0.
  ng::Prefs::setInt("key0", 100);
  // Queued, not yet on disk.
  EXPECT_EQ(rawValue("key1"), std::nullopt);
  EXPECT_EQ(ng::Prefs::pendingWrites(), 50u);

  ng::Prefs::commitFrame();
  EXPECT_EQ(ng::Prefs::commitCount(), before + 1);
  EXPECT_EQ(ng::Prefs::pendingWrites(), 0u);
  EXPECT_EQ(rawValue("key0"), "100");
  EXPECT_EQ(rawValue("key49"), "49");

  // A frame with no writes commits nothing.
  ng::Prefs::commitFrame();
  EXPECT_EQ(ng::Prefs::commitCount(), before + 1);
}

TEST_F(PrefsTest, FailedCommitLogsOnceAndKeepsTheWritesQueued) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  // Another connection holding the write lock makes our commit fail as busy.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ng::LogCapture capture;
  ng::Prefs::setString("track", "dunes");
  ng::Prefs::commitFrame();
  // The second failing commit must add no line, or a lock held for many frames would fill the log.
  ng::Prefs::commitFrame();
  EXPECT_EQ(capture.count("commit to"), 1);
  EXPECT_EQ(ng::Prefs::pendingWrites(), 1u);
  // The game still sees the value from memory while it cannot be written.
  EXPECT_EQ(ng::Prefs::getString("track"), "dunes");

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // No new set is made after the lock is gone, so this succeeds only with the write that was kept
  // in the queue.
  EXPECT_TRUE(ng::Prefs::save());
  EXPECT_EQ(ng::Prefs::pendingWrites(), 0u);
  EXPECT_EQ(rawValue("track"), "dunes");
}

TEST_F(PrefsTest, KeysThatLookLikeSqlAreJustKeys) {
  // Keys must travel as bound parameters. Pasted into the SQL text, the quotes would end the
  // string early and the placeholders could be taken for parameters.
  const std::string keys[] = {
      "x'); DROP TABLE prefs; --",
      "\"; DELETE FROM prefs; --",
      "O'Brien",
      "key with ? and ?1 and :name",
      "",
      std::string("nul\0inside", 10),
      "ключ",
  };
  int n = 0;
  // Each value holds its own key and a running number, so two keys that were merged or swapped
  // would be noticed.
  for (const auto& key : keys) ng::Prefs::setString(key, key + "=" + std::to_string(n++));
  ng::Prefs::setInt("plain", 1);
  reopen();
  n = 0;
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(ng::Prefs::getString(key), key + "=" + std::to_string(n++));
  }
  EXPECT_EQ(ng::Prefs::getInt("plain"), 1);
  // A key cut off at its NUL byte would have been stored under this name.
  EXPECT_FALSE(ng::Prefs::hasKey("nul"));
}

TEST_F(PrefsTest, RowsWhoseValueDoesNotMatchTheirTypeAreSkippedWithALine) {
  // Rows are checked when the store loads, so it is closed while the bad ones are inserted and
  // opened again below.
  ng::Prefs::close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  // The columns are key, type and value. The first row is a valid int, the second has text under
  // the int type, and the third has a type that the store does not know.
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO prefs VALUES ('good', 0, 5), ('text_as_int', 0, 'five'), ('odd_type', 9, 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  ng::LogCapture capture;
  ASSERT_TRUE(ng::Prefs::open(db));
  EXPECT_EQ(ng::Prefs::getInt("good"), 5);
  EXPECT_FALSE(ng::Prefs::hasKey("text_as_int"));
  EXPECT_FALSE(ng::Prefs::hasKey("odd_type"));
  // The two bad rows share one summary line, so a badly damaged table cannot flood the log.
  EXPECT_EQ(capture.count("ignored 2 rows"), 1);
}

// Garbage, a file that starts like SQLite but is not, and a real database with a foreign table.
struct Damage {
  const char* name;
  // Writes the damaged file at the given path before the store opens it.
  std::function<void(const std::string& path)> make;
};

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndStartsFromDefaults) {
  const Damage cases[] = {
      {"random bytes",
       [](const std::string& path) {
         // A fixed seed gives the same bytes in each run, so a failure can be repeated.
         std::mt19937 random(1234);
         std::vector<uint8_t> bytes(8192);
         for (auto& b : bytes) b = static_cast<uint8_t>(random());
         ng::files::writeBytes(path, bytes);
       }},
      {"SQLite header then garbage",
       [](const std::string& path) {
         // The length of 16 takes in the literal's closing NUL, which is part of SQLite's file
         // header. The file gets past a check of the header alone and fails only when its contents
         // are read.
         std::string bytes("SQLite format 3", 16);
         bytes.append(std::string(4096 - 16, '\x5A'));
         ng::files::writeText(path, bytes);
       }},
      {"foreign prefs table",
       [](const std::string& path) {
         // This is a valid database, so SQLite itself finds no fault; only the missing columns
         // show that it is not a store.
         sqlite3* raw = nullptr;
         sqlite3_open(path.c_str(), &raw);
         sqlite3_exec(raw, "CREATE TABLE prefs (a INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(raw);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case means that a file moved aside by an earlier case cannot be mistaken
    // for this one's.
    ngtest::TempDir folder;
    const std::string path = folder.file("prefs.db");
    c.make(path);
    // Read before the open, so that the file moved aside can be compared byte for byte.
    const auto original = ng::files::readBytes(path);

    ng::LogCapture capture;
    EXPECT_TRUE(ng::Prefs::open(path));
    EXPECT_TRUE(ng::Prefs::isOpen());
    ASSERT_EQ(capture.count("damaged"), 1);
    const std::string& line = capture.lines().front();
    EXPECT_NE(line.find(path), std::string::npos) << line;

    std::string aside;
    for (const auto& name : ng::files::list(folder.path())) {
      // The store may move SQLite's -wal and -shm companions as well. They are skipped because
      // only the main file holds the original bytes.
      if (name.rfind("prefs.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        aside = folder.file(name);
      }
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(line.find(aside), std::string::npos) << line;
    EXPECT_EQ(ng::files::readBytes(aside), original);

    EXPECT_EQ(ng::Prefs::getInt("anything", 4), 4);
    // A value written now and read after a reopen shows that a working new file took the damaged
    // one's place.
    ng::Prefs::setInt("fresh", 1);
    ng::Prefs::close();
    ASSERT_TRUE(ng::Prefs::open(path));
    EXPECT_EQ(ng::Prefs::getInt("fresh"), 1);
    ng::Prefs::close();
  }
}

TEST(PrefsNeverOpened, KeepsValuesInMemory) {
  // Another test may have left the static store open, so the unopened state is made here.
  ng::Prefs::close();
  ASSERT_FALSE(ng::Prefs::isOpen());
  ng::Prefs::setInt("in_memory", 3);
  EXPECT_EQ(ng::Prefs::getInt("in_memory"), 3);
  ng::Prefs::commitFrame();
  EXPECT_TRUE(ng::Prefs::save());
  // With no file the queue must still empty; otherwise it would grow for as long as the game runs.
  EXPECT_EQ(ng::Prefs::pendingWrites(), 0u);
  ng::Prefs::deleteAll();
  EXPECT_FALSE(ng::Prefs::hasKey("in_memory"));
}

TEST(PrefsNeverOpened, UnopenableFolderStaysInMemoryWithALine) {
  ngtest::TempDir dir;
  ng::logging::setQuiet(true);
  ng::LogCapture capture;
  // SQLite can create a missing file but not the missing folders above it, so this open has to
  // fail.
  EXPECT_FALSE(ng::Prefs::open(dir.file("missing/folder/prefs.db")));
  EXPECT_EQ(capture.count("cannot open"), 1);
  ng::Prefs::setInt("k", 2);
  EXPECT_EQ(ng::Prefs::getInt("k"), 2);
  ng::Prefs::close();
  ng::logging::setQuiet(false);
}

// ---------------------------------------------------------------------------------------------------
// Crash safety: a child process writes and is killed with SIGKILL; the parent reopens the store.

class PrefsKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::logging::setQuiet(true);
    db = dir.file("prefs.db");
    // SQLite connections must not cross a fork: the parent holds none while the child runs.
    ng::Prefs::close();
  }
  void TearDown() override {
    ng::Prefs::close();
    ng::logging::setQuiet(false);
  }
  // Waits for the child and insists that it died from SIGKILL. A normal exit means the scenario
  // never took place, and the status tells why: 2 for a failed open, 3 for running past the point
  // of the kill, 4 for a failed write to the pipe.
  static void expectKilled(pid_t child) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
  ngtest::TempDir dir;
  std::string db;
};

TEST_F(PrefsKillTest, CommittedFrameSurvivesAKillAndUncommittedWritesLeaveNoTrace) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit leaves at once, so the child does not run the test runner's own cleanup on its copy of
    // the parent's state.
    if (!ng::Prefs::open(db)) _exit(2);
    for (int i = 0; i < 20; ++i) ng::Prefs::setInt("committed" + std::to_string(i), i);
    ng::Prefs::commitFrame();
    for (int i = 0; i < 20; ++i) ng::Prefs::setInt("queued" + std::to_string(i), i);
    // This queued write overwrites a committed key. After the kill the parent must read 0 for it,
    // not 999.
    ng::Prefs::setInt("committed0", 999);
    // SIGKILL cannot be caught, so no destructor or close gets the chance to write out the queue.
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  expectKilled(child);

  ASSERT_TRUE(ng::Prefs::open(db));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ng::Prefs::getInt("committed" + std::to_string(i), -1), i);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(ng::Prefs::hasKey("queued" + std::to_string(i)));
}

TEST_F(PrefsKillTest, KillDuringCommitsNeverShowsHalfAFrame) {
  // The pipe tells the parent when to kill: a byte arrives once the third frame is committed, so
  // frame 3 is the least that must be found on disk.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  constexpr int kKeys = 200;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    if (!ng::Prefs::open(db)) _exit(2);
    // Every frame gives every key the frame's number; the parent kills us at some point in the loop.
    for (int frame = 1; frame < 1000000; ++frame) {
      for (int k = 0; k < kKeys; ++k) ng::Prefs::setInt("k" + std::to_string(k), frame);
      ng::Prefs::commitFrame();
      if (frame == 3) {
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(4);
      }
    }
    _exit(3);
  }
  // The parent gives up its copy of the write end. If the child dies early, the read below then
  // sees the end of the pipe and fails instead of waiting for ever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  // The child is somewhere in its loop by now, perhaps in the middle of a commit, which is the
  // moment this test is after.
  kill(child, SIGKILL);
  expectKilled(child);

  ASSERT_TRUE(ng::Prefs::open(db));
  const int frame = ng::Prefs::getInt("k0", -1);
  EXPECT_GE(frame, 3);
  // A frame gives all keys the same number, so one key that differs from k0 would mean a
  // transaction was only partly applied.
  for (int k = 0; k < kKeys; ++k) ASSERT_EQ(ng::Prefs::getInt("k" + std::to_string(k), -1), frame) << k;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// A read-only store: a copy of a store with values, in a read-only file or a read-only folder.

TEST(PrefsReadOnly, AReadOnlyCopyIsReadAndChangesStayInMemoryWithOneLine) {
  ng::logging::setQuiet(true);
  ngtest::TempDir source;
  ng::Prefs::close();
  ASSERT_TRUE(ng::Prefs::open(source.file("prefs.db")));
  ng::Prefs::setInt("coins", 1250);
  ng::Prefs::setFloat("volume", 0.25f);
  ng::Prefs::setString("rider", "Blue");
  // Closing first puts the queued values into the file, so the bytes read next form a complete
  // store.
  ng::Prefs::close();
  const auto stored = ng::files::readBytes(source.file("prefs.db"));
  ASSERT_TRUE(stored.has_value());

  struct Case {
    const char* name;
    bool folderReadOnly;  // else the file is
  };
  for (Case c : {Case{"read-only file", false}, Case{"read-only folder", true}}) {
    SCOPED_TRACE(c.name);
    ngtest::TempDir folder;
    const std::string path = folder.file("prefs.db");
    ASSERT_TRUE(ng::files::writeBytes(path, *stored));
    // In the folder case the file itself stays writable and only the folder blocks new files, such
    // as the journal SQLite needs for a write.
    ASSERT_EQ(chmod(path.c_str(), c.folderReadOnly ? 0644 : 0444), 0);
    if (c.folderReadOnly) {
      ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    }
    const auto listing = ng::files::list(folder.path());

    // The second run shows that the changes made in the first one never reached the file.
    for (int run = 0; run < 2; ++run) {
      ng::LogCapture capture;
      EXPECT_TRUE(ng::Prefs::open(path));
      EXPECT_TRUE(ng::Prefs::isReadOnly());
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_NE(capture.lines()[0].find("read-only"), std::string::npos) << capture.lines()[0];
      EXPECT_NE(capture.lines()[0].find("will not be kept"), std::string::npos) << capture.lines()[0];
      // The values are there, each run: the last run's change was not kept.
      EXPECT_EQ(ng::Prefs::getInt("coins"), 1250);
      EXPECT_EQ(ng::Prefs::getFloat("volume"), 0.25f);
      EXPECT_EQ(ng::Prefs::getString("rider"), "Blue");
      // Play goes on with changed values in memory, silently: no commit failure every frame.
      ng::Prefs::setInt("coins", 99);
      ng::Prefs::deleteKey("rider");
      ng::Prefs::commitFrame();
      EXPECT_EQ(ng::Prefs::getInt("coins"), 99);
      EXPECT_FALSE(ng::Prefs::hasKey("rider"));
      // The line from opening is still the only one, although a commit with changed values has run
      // since.
      EXPECT_EQ(capture.lines().size(), 1u);
      ng::Prefs::close();
      EXPECT_FALSE(ng::Prefs::isReadOnly());
    }
    // Nothing on disk changed: the same bytes, no journal files left beside it.
    EXPECT_EQ(ng::files::readBytes(path), stored);
    EXPECT_EQ(ng::files::list(folder.path()), listing);
    // Write permission comes back so that the temporary folder can be removed; deleting a file
    // needs write access to its folder.
    chmod(folder.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
  }
  ng::logging::setQuiet(false);
}

TEST(PrefsReadOnly, ADamagedReadOnlyStoreIsLeftAsItIsAndTheRunStartsFromDefaults) {
  ng::logging::setQuiet(true);
  ngtest::TempDir folder;
  const std::string path = folder.file("prefs.db");
  ASSERT_TRUE(ng::files::writeText(path, "not a database " + std::string(4096, '\x5a')));
  // Only the file is read-only. The folder still allows a rename, so it is the store that has to
  // refrain from moving the damaged file aside.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ng::Prefs::close();
  ng::LogCapture capture;
  // Unlike a damaged file that can be replaced, this one leaves nothing to write to, so open
  // reports failure and the run goes on in memory.
  EXPECT_FALSE(ng::Prefs::open(path));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("damaged"), std::string::npos) << capture.lines()[0];
  // Exactly one name in the folder means that nothing was moved aside and no new file was created.
  EXPECT_EQ(ng::files::list(folder.path()), std::vector<std::string>{"prefs.db"});
  EXPECT_EQ(ng::Prefs::getInt("coins", 7), 7);
  ng::Prefs::close();
  chmod(path.c_str(), 0644);
  ng::logging::setQuiet(false);
}
