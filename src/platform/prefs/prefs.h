#pragma once
// Saved settings: integers, floats and strings by key, in one process-wide store backed by SQLite.
//
// Reads come from an in-memory copy loaded at open(), so they cost a map lookup. Writes change that copy
// at once and are queued; commitFrame() (the engine calls it at the end of every frame) writes all of a
// frame's changes in ONE transaction, so a crash or kill loses at most the writes of the frame it
// happens in, and never leaves half a frame on disk. close() commits too.
//
// Values are typed. A read with another type than the stored one returns the caller's default: the
// stored value is not silently converted, because a float read as an int (or a string parsed as a
// number) would hide the bug of two callers using one key for different things, and a converted value
// written back would lose what was there. hasKey() still reports the key.
//
// Before open() (and after close()) the store lives in memory only, which suits tests that do not care.
// A damaged database file is moved aside to "<file>.damaged-<unix time>" with one log line and the
// store starts empty; a store that is merely busy (another process holds it) is left alone and this
// run keeps its settings in memory. A store that is readable but read-only is read, and this run plays
// with its values in memory. Nothing here throws; failures log one line and carry on, and a
// failed commit keeps its writes queued for the next frame.
//
// Main-thread use is expected; calls are nevertheless serialised by a lock.
#include <cstdint>
#include <string>

namespace ng {

class Prefs {
 public:
  // Opens (or creates) the store at dbPath and loads it. Closes any store already open first.
  // False when it could not open one and runs in memory.
  static bool open(const std::string& dbPath);
  static void close();
  // True while a store file is open for writing; a read-only store is read at open() and then closed.
  static bool isOpen();
  // The store opened at open() may be read but not written (a read-only file or folder): its values are
  // read, changes live in memory this run, and one line at open() says so.
  static bool isReadOnly();

  static int getInt(const std::string& key, int def = 0);
  static float getFloat(const std::string& key, float def = 0.0f);
  static std::string getString(const std::string& key, const std::string& def = "");
  static void setInt(const std::string& key, int value);
  static void setFloat(const std::string& key, float value);
  static void setString(const std::string& key, const std::string& value);
  static bool hasKey(const std::string& key);
  static void deleteKey(const std::string& key);
  static void deleteAll();

  // Commits the queued writes now. False when the commit failed (the writes stay queued).
  static bool save();
  // The end-of-frame commit: one transaction for everything since the last one, nothing when nothing
  // changed.
  static void commitFrame();

  // Diagnostics: transactions committed since the process started, and writes waiting for one.
  static uint64_t commitCount();
  static size_t pendingWrites();
};

}  // namespace ng
