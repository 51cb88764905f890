#include "platform/prefs/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

#include "platform/core/log.h"
#include "platform/io/files.h"

// Contents:
//   Store      the in-memory copy, the queue and the open connection
//   Statements small helpers over prepared statements
//   Opening    open, schema, load, moving a damaged file aside
//   Commit     the one-transaction-per-frame write
//   Prefs      the public calls

namespace ng {
namespace {

// ---------------------------------------------------------------------------------------------------
// Store

// The variant index is the type number stored in the table, so keep this order.
using Value = std::variant<int, float, std::string>;
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

struct Store {
  std::mutex mutex;
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  std::unordered_map<std::string, Value> values;
  // A key mapped to nothing is a delete. Ordered so that a commit writes in a stable order.
  std::map<std::string, std::optional<Value>> pending;
  bool pendingDeleteAll = false;

  // A store that may be read but not written: its values were loaded, the connection is closed again,
  // and changes live in memory only.
  bool readOnly = false;

  uint64_t commits = 0;
  // The last commit failure already logged, so that a store that stays unwritable logs once, not
  // once per frame.
  std::string lastCommitError;
};

// Never destroyed: a destructor running after the log's own statics are gone could not report
// anything. Committed writes are on disk already, and the engine closes the store at quit.
Store& store() {
  static Store* instance = new Store();
  return *instance;
}

// ---------------------------------------------------------------------------------------------------
// Statements

int stepOnce(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

// Runs a statement that yields one text value (a pragma) and returns it.
std::optional<std::string> queryText(sqlite3* db, const char* sql, int* rcOut) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::optional<std::string> result;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      result = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      result = std::string();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  *rcOut = rc;
  return rc == SQLITE_OK ? result : std::nullopt;
}

void bindKey(sqlite3_stmt* statement, int index, const std::string& key) {
  sqlite3_bind_text(statement, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* statement, int typeIndex, int valueIndex, const Value& value) {
  sqlite3_bind_int(statement, typeIndex, static_cast<int>(value.index()));
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(statement, valueIndex, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    // SQLite stores NaN as NULL; loading maps a NULL float back to NaN.
    sqlite3_bind_double(statement, valueIndex, static_cast<double>(*f));
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_text(statement, valueIndex, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
}

// ---------------------------------------------------------------------------------------------------
// Opening

void closeConnection(Store& s) {
  for (sqlite3_stmt** statement : {&s.begin, &s.commit, &s.rollback, &s.upsert, &s.remove, &s.removeAll}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
}

// Codes that say the file is not a usable store, as opposed to one that is busy, unreadable for now or
// on a full disk: only the former may be moved aside, or a second running game would lose the first's
// settings.
bool meansDamaged(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      return true;
    default:
      return false;
  }
}

struct OpenFailure {
  std::string reason;
  bool damaged = false;
  int code = SQLITE_OK;
};

// Codes that say this process may not write the store (or its folder), though it may be readable.
bool meansNotWritable(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

// How a store is opened: for reading and writing; read-only; or read-only as an immutable file, which
// needs no lock and no journal files beside it (a read-only folder cannot hold them).
enum class Access { readWrite, readOnly, immutable };

// "file:" address of a path for SQLite, with the characters that would end or change it escaped.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
    else uri.push_back(static_cast<char>(c));
  }
  return uri + "?" + query;
}

template <typename Fail>
std::optional<OpenFailure> loadValues(Store& s, const std::string& path, Fail& fail);

std::optional<OpenFailure> openConnection(Store& s, const std::string& path, Access access = Access::readWrite) {
  auto fail = [&](int rc, const std::string& step) {
    OpenFailure failure{fmt::format("{}: {}", step, s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc)),
                        meansDamaged(rc), rc};
    closeConnection(s);
    return failure;
  };

  int rc = access == Access::readWrite
               ? sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               : sqlite3_open_v2(fileUri(path, access == Access::immutable ? "immutable=1" : "mode=ro").c_str(), &s.db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(s.db, 1);
  // Long enough to ride out another connection's commit, short enough not to stall a frame for long.
  sqlite3_busy_timeout(s.db, 100);

  auto check = queryText(s.db, "PRAGMA quick_check", &rc);
  if (!check) return fail(rc, "quick_check");
  if (*check != "ok") {
    closeConnection(s);
    return OpenFailure{fmt::format("quick_check: {}", *check), true};
  }

  if (access != Access::readWrite) return loadValues(s, path, fail);

  rc = sqlite3_exec(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "create table");

  struct {
    sqlite3_stmt** out;
    const char* sql;
  } statements[] = {
      {&s.begin, "BEGIN IMMEDIATE"},
      {&s.commit, "COMMIT"},
      {&s.rollback, "ROLLBACK"},
      {&s.upsert,
       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&s.remove, "DELETE FROM prefs WHERE key = ?1"},
      {&s.removeAll, "DELETE FROM prefs"},
  };
  for (auto& statement : statements) {
    rc = sqlite3_prepare_v3(s.db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.out, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
  }

  if (auto failure = loadValues(s, path, fail)) return failure;
  // Only now that the file is known to be ours is it switched to WAL, so a file that gets moved aside
  // is moved exactly as it was found.
  auto mode = queryText(s.db, "PRAGMA journal_mode=WAL", &rc);
  if (!mode) return fail(rc, "journal_mode");
  if (*mode != "wal") logf("Prefs::open({}): journal mode is {}, not wal; commits stay atomic", path, *mode);
  if (!queryText(s.db, "PRAGMA synchronous=FULL", &rc)) return fail(rc, "synchronous");
  return std::nullopt;
}

// Reads every row into the in-memory copy.
template <typename Fail>
std::optional<OpenFailure> loadValues(Store& s, const std::string& path, Fail& fail) {
  int rc = SQLITE_OK;
  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "read schema");
  std::unordered_map<std::string, Value> loaded;
  int ignored = 0;
  std::string firstIgnored;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    int type = sqlite3_column_int(select, 1);
    int storage = sqlite3_column_type(select, 2);
    std::optional<Value> value;
    if (type == kInt && storage == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) value = static_cast<int>(v);
    } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      value = static_cast<float>(sqlite3_column_double(select, 2));
    } else if (type == kFloat && storage == SQLITE_NULL) {
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (type == kString && storage == SQLITE_TEXT) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
      value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
    }
    if (value) {
      loaded[std::move(key)] = std::move(*value);
    } else if (ignored++ == 0) {
      firstIgnored = key;
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, "read values");
  if (ignored > 0) {
    logf("Prefs::open({}): ignored {} rows whose value does not match their type (first: key \"{}\")", path,
         ignored, firstIgnored);
  }
  s.values = std::move(loaded);
  return std::nullopt;
}

// Moves the store and its journal files aside; returns the new name of the store (empty on failure).
std::string moveAside(const std::string& path) {
  std::string aside = fmt::format("{}.damaged-{}", path, static_cast<long long>(std::time(nullptr)));
  for (int n = 2; files::exists(aside); ++n) {
    aside = fmt::format("{}.damaged-{}-{}", path, static_cast<long long>(std::time(nullptr)), n);
  }
  if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = path + suffix;
    if (files::exists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
  }
  return aside;
}

// A store file that may not be written: no write permission in its mode (root's access() ignores the
// mode, the user's choice still stands), or a file system that refuses writes; the same for its folder,
// which must take the journal files.
bool readOnlyOnDisk(const std::string& path) {
  auto noWrite = [](const std::string& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    return ::access(p.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  };
  if (!files::exists(path)) return false;
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return noWrite(path) || noWrite(folder);
}

// Reads a store that may not be written; nothing on disk changes, and a damaged one stays where it is.
bool openReadOnlyLocked(Store& s, const std::string& path) {
  s.values.clear();
  // Without a write-ahead log beside it the file holds every commit: read it as immutable, which touches
  // nothing. A log left by a run that was killed holds the latest commits, so it is read through SQLite's
  // read-only mode, which needs the log's index file.
  auto wal = files::fileSize(path + "-wal");
  bool logWithCommits = wal && *wal > 0;
  auto failure = openConnection(s, path, logWithCommits ? Access::readOnly : Access::immutable);
  if (failure && !failure->damaged && logWithCommits) failure = openConnection(s, path, Access::immutable);
  closeConnection(s);
  s.readOnly = true;
  if (failure) {
    s.values.clear();
    logf("Prefs::open({}): the store is read-only and {} ({}); starting from defaults, and changes will not be kept",
         path, failure->damaged ? "damaged, so it is left as it is" : "cannot be read", failure->reason);
    return false;
  }
  logf("Prefs::open({}): the store is read-only: its {} values are read, and changes this run will not be kept", path,
       s.values.size());
  return true;
}

bool openLocked(Store& s, const std::string& path) {
  s.path = path;
  if (readOnlyOnDisk(path)) return openReadOnlyLocked(s, path);
  auto failure = openConnection(s, path);
  if (failure && !failure->damaged && meansNotWritable(failure->code) && files::exists(path))
    return openReadOnlyLocked(s, path);
  if (failure && failure->damaged) {
    std::string aside = moveAside(path);
    if (aside.empty()) {
      logf("Prefs::open({}): the store is damaged ({}) and cannot be moved aside; settings stay in memory", path,
           failure->reason);
      s.values.clear();
      return false;
    }
    logf("Prefs::open({}): the store is damaged ({}); moved it to {} and starting from defaults", path,
         failure->reason, aside);
    s.values.clear();
    failure = openConnection(s, path);
  }
  if (failure) {
    logf("Prefs::open({}): cannot open the store ({}); settings stay in memory this run", path, failure->reason);
    s.values.clear();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Commit

bool commitLocked(Store& s, const char* caller) {
  if (!s.db || (s.pending.empty() && !s.pendingDeleteAll)) return true;
  int rc = stepOnce(s.begin);
  if (rc == SQLITE_DONE && s.pendingDeleteAll) rc = stepOnce(s.removeAll);
  for (auto it = s.pending.begin(); rc == SQLITE_DONE && it != s.pending.end(); ++it) {
    if (it->second) {
      bindKey(s.upsert, 1, it->first);
      bindValue(s.upsert, 2, 3, *it->second);
      rc = stepOnce(s.upsert);
    } else {
      bindKey(s.remove, 1, it->first);
      rc = stepOnce(s.remove);
    }
  }
  if (rc == SQLITE_DONE) rc = stepOnce(s.commit);
  if (rc == SQLITE_DONE) {
    s.pending.clear();
    s.pendingDeleteAll = false;
    ++s.commits;
    s.lastCommitError.clear();
    return true;
  }
  std::string message = sqlite3_errmsg(s.db);
  if (!sqlite3_get_autocommit(s.db)) stepOnce(s.rollback);
  if (message != s.lastCommitError) {
    logf("Prefs::{}: commit to {} failed ({}); {} writes stay queued", caller, s.path, message,
         s.pending.size() + (s.pendingDeleteAll ? 1 : 0));
    s.lastCommitError = message;
  }
  return false;
}

void closeLocked(Store& s) {
  if (s.db && !commitLocked(s, "close")) {
    logf("Prefs::close({}): {} queued writes are lost", s.path, s.pending.size() + (s.pendingDeleteAll ? 1 : 0));
  }
  closeConnection(s);
  s.values.clear();
  s.pending.clear();
  s.pendingDeleteAll = false;
  s.lastCommitError.clear();
  s.path.clear();
  s.readOnly = false;
}

void setLocked(Store& s, const std::string& key, Value value) {
  if (s.db) s.pending[key] = value;
  s.values[key] = std::move(value);
}

template <typename T>
T getTyped(const std::string& key, const T& def) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : def;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Prefs

bool Prefs::open(const std::string& dbPath) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  closeLocked(s);
  return openLocked(s, dbPath);
}

void Prefs::close() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  closeLocked(s);
}

bool Prefs::isOpen() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.db != nullptr;
}

bool Prefs::isReadOnly() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.readOnly;
}

int Prefs::getInt(const std::string& key, int def) { return getTyped<int>(key, def); }
float Prefs::getFloat(const std::string& key, float def) { return getTyped<float>(key, def); }
std::string Prefs::getString(const std::string& key, const std::string& def) {
  return getTyped<std::string>(key, def);
}

void Prefs::setInt(const std::string& key, int value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  setLocked(s, key, value);
}

void Prefs::setFloat(const std::string& key, float value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  setLocked(s, key, value);
}

void Prefs::setString(const std::string& key, const std::string& value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  setLocked(s, key, value);
}

bool Prefs::hasKey(const std::string& key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.values.count(key) > 0;
}

void Prefs::deleteKey(const std::string& key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (s.values.erase(key) > 0 && s.db) s.pending[key] = std::nullopt;
}

void Prefs::deleteAll() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  if (s.db) {
    s.pending.clear();
    s.pendingDeleteAll = true;
  }
}

bool Prefs::save() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return commitLocked(s, "save");
}

void Prefs::commitFrame() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  commitLocked(s, "commitFrame");
}

uint64_t Prefs::commitCount() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.commits;
}

size_t Prefs::pendingWrites() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.pending.size() + (s.pendingDeleteAll ? 1 : 0);
}

}  // namespace ng
