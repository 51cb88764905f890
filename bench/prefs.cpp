// Cost of the end-of-frame settings commit against the same upserts written straight to SQLite in one
// transaction: the ratio is the store's own overhead (queue, map, statement reuse).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/io/paths.h"
#include "platform/prefs/prefs.h"

namespace {

// Treats one iteration as one frame that writes 100 integer settings and commits them together.
// Both benchmarks use the same key names and values in a scratch folder of their own, and open the
// database before timing starts. The item count is keys written, so the reported rate is settings
// per second.
constexpr int kKeys = 100;

// mkdtemp replaces the X's in place, so pattern then holds the real folder name. If it fails, path
// stays empty and the destructor removes nothing.
struct BenchFolder {
  BenchFolder() {
    std::string pattern = ng::paths::join(ng::paths::temporaryPath(), "nitroghost-bench-XXXXXX");
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchFolder() {
    // With an error code, a failed removal is reported here instead of thrown out of the
    // destructor, which would end the program.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

std::vector<std::string> makeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("setting_" + std::to_string(i));
  return keys;
}

void BM_PrefsCommit(benchmark::State& state) {
  BenchFolder folder;
  const auto keys = makeKeys();
  if (!ng::Prefs::open(ng::paths::join(folder.path, "prefs.db"))) {
    state.SkipWithError("cannot open the store");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Adding the frame number changes every key each frame: key 5 gets 6 in frame 1 and 7 in frame
    // 2.
    for (int i = 0; i < kKeys; ++i) ng::Prefs::setInt(keys[static_cast<size_t>(i)], frame + i);
    ng::Prefs::commitFrame();
  }
  // Closed before folder goes out of scope and deletes the file.
  ng::Prefs::close();
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_PrefsCommit);

void BM_PrefsCommit_Baseline(benchmark::State& state) {
  BenchFolder folder;
  const auto keys = makeKeys();
  sqlite3* db = nullptr;
  const std::string path = ng::paths::join(folder.path, "prefs.db");
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return;
  }
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs (key, type, value) VALUES (?1, 0, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &upsert, nullptr);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // One transaction around the 100 upserts means one commit per frame; without it each upsert
    // would commit by itself.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kKeys; ++i) {
      const auto& key = keys[static_cast<size_t>(i)];
      // SQLITE_STATIC makes SQLite use the key's bytes without copying them, which holds because
      // keys outlives the statement.
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, frame + i);
      sqlite3_step(upsert);
      // A stepped statement must be reset before it can be bound and run again.
      sqlite3_reset(upsert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_PrefsCommit_Baseline);

}  // namespace
