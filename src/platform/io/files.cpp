/*
 * Wraps std::filesystem and POSIX descriptors for small whole-file jobs, turning system errors
 * into return values and log lines. Reads go through readBytes, which loops until end of file, and
 * readText only copies its result into a string. Writes go through writeBytes, which must keep its
 * order: fill a temporary file, fsync it, close it, rename it over the target, then flush the
 * folder. The state shared between calls is two atomics, a temporary-name counter and a one-shot
 * test flag.
 */
#include "platform/io/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace ng::files {
namespace {

// One-shot: writeBytes reads and clears it in one exchange, so a single write is interrupted.
std::atomic<bool> gInterruptBeforeRename{false};
std::atomic<uint32_t> gTempCounter{0};

// "Not a directory" counts as missing too: if "a.txt" is a file, then "a.txt/b" cannot exist.
bool isMissing(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// write() may take fewer bytes than asked, so this loops over the rest: with 10 bytes and a first
// write of 4, data moves on by 4 and 6 remain. An interrupted call is simply tried again. On
// false, errno still holds the cause for the caller to log.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A rename is only durable once the folder that holds the entry is flushed too.
void syncFolder(const fs::path& dir) {
  // A bare file name such as "save.dat" has an empty parent path, which means the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool createDirectories(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Success is judged by whether the folder is there afterwards, not by the call's own result. The
  // separate code keeps the creation error for the log line.
  std::error_code statEc;
  if (fs::is_directory(dir, statEc)) return true;
  logf("files::createDirectories({}): {}", dir, ec ? ec.message() : "a file is in the way");
  return false;
}

std::vector<std::string> list(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    if (!isMissing(ec)) logf("files::list({}): {}", dir, ec.message());
    return names;
  }
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      logf("files::list({}): {}", dir, ec.message());
      break;
    }
    names.push_back(it->path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool remove(const std::string& path) {
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  if (ec && !isMissing(ec)) logf("files::remove({}): {}", path, ec.message());
  return removed && !ec;
}

bool removeAll(const std::string& dir) {
  std::error_code ec;
  auto count = fs::remove_all(dir, ec);
  // Check this before count: on error remove_all returns the largest uintmax_t, which would pass
  // the test below. A missing folder is no error but counts 0, so it gives false without a log
  // line.
  if (ec) {
    logf("files::removeAll({}): {}", dir, ec.message());
    return false;
  }
  return count > 0;
}

// An empty file gives an empty vector, not nullopt. A folder can be opened read-only, but the
// first read fails, so it ends as a logged nullopt.
std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) logf("files::readBytes({}): {}", path, std::strerror(errno));
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  // The size is only a hint: the file may change while it is read, so read until the end.
  std::error_code ec;
  auto hint = fs::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(hint));
  uint8_t chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      logf("files::readBytes({}): {}", path, std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> readText(const std::string& path) {
  auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool writeBytes(const std::string& path, std::span<const uint8_t> bytes) {
  fs::path target(path);
  // True for an empty path and for one ending in a slash, such as "saves/".
  if (target.filename().empty()) {
    logf("files::writeBytes({}): not a file name", path);
    return false;
  }
  fs::path folder = target.parent_path();
  // Hidden, and unique per process and call, so concurrent writers never share a temporary file.
  fs::path temp = folder / fmt::format(".{}.tmp-{}-{}", target.filename().string(), ::getpid(),
                                       gTempCounter.fetch_add(1));
  // O_EXCL makes the open fail if the name is already taken, rather than writing into a file that
  // belongs to someone else.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    logf("files::writeBytes({}): cannot create {}: {}", path, temp.string(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  const char* step = "write";
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    step = "fsync";
  }
  // Saved now because close() and unlink() may overwrite errno before it is logged. A close error
  // is recorded only if nothing failed earlier, so the log names the first failing step.
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    step = "close";
    savedErrno = errno;
  }
  // The flag is consumed only when ok is true; a write that failed earlier leaves it set for the
  // next one.
  if (ok && gInterruptBeforeRename.exchange(false)) {
    ::unlink(temp.c_str());
    logf("files::writeBytes({}): interrupted before the rename (test)", path);
    return false;
  }
  // Same folder means same filesystem, which rename() needs in order to replace the target in one
  // step.
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    step = "rename";
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    logf("files::writeBytes({}): {} failed: {}", path, step, std::strerror(savedErrno));
    return false;
  }
  syncFolder(folder);
  return true;
}

bool writeText(const std::string& path, std::string_view text) {
  return writeBytes(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<uint64_t> fileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    if (!isMissing(ec)) logf("files::fileSize({}): {}", path, ec.message());
    return std::nullopt;
  }
  return static_cast<uint64_t>(size);
}

namespace testing {
void interruptNextWriteBeforeRename() { gInterruptBeforeRename = true; }
}  // namespace testing

}  // namespace ng::files
