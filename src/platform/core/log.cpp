/*
 * Sends each log line, with control bytes escaped, to stderr unless quiet, to a file if one is
 * set, and to every live LogCapture. These outputs share one process-wide state. RepeatLimit sits
 * in front of log() and lets through a limited number of lines per kind, counting the rest until
 * flush() reports them. The logging functions keep one such limit per source for the whole run.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace ng {
namespace {
struct LogState {
  std::unique_ptr<std::ofstream> file;
  bool quiet = false;
  std::vector<LogCapture*> captures;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

// A log line is one line: control bytes that came with a value (a name or a path from a file, a
// command-line argument) are written as \xNN, so they can neither break the line nor drive a terminal.
std::string escapeControlBytes(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 8);
  for (char c : line) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and get escaped,
    // breaking UTF-8 text.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) out += fmt::format("\\x{:02x}", u);
    else out.push_back(c);
  }
  return out;
}

void log(std::string_view raw) {
  // Outlives the if below because line may view it until the end; it stays empty when there is
  // nothing to escape.
  std::string escaped;
  std::string_view line = raw;
  if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    escaped = escapeControlBytes(raw);
    line = escaped;
  }
  LogState& s = state();
  if (!s.quiet) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    *s.file << line << '\n';
    // Flushed per line so the file already holds it if the process dies next.
    s.file->flush();
  }
  for (LogCapture* c : s.captures) c->lines_.emplace_back(line);
}

namespace logging {
bool setFile(const std::string& path) {
  LogState& s = state();
  // The old file closes first, so a failed open leaves file logging off.
  s.file.reset();
  if (path.empty()) return true;
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*f) return false;
  s.file = std::move(f);
  return true;
}
void setQuiet(bool quiet) { state().quiet = quiet; }
}  // namespace logging

void RepeatLimit::log(std::string_view kind, std::string_view line) {
  auto it = std::find_if(counts_.begin(), counts_.end(), [&](const Count& c) { return c.kind == kind; });
  if (it == counts_.end()) it = counts_.insert(counts_.end(), Count{std::string(kind)});
  // With a limit of 3, five lines of one kind log three and leave dropped at 2 for flush() to
  // report.
  if (it->logged < limit_) {
    ++it->logged;
    ng::log(line);
  } else {
    ++it->dropped;
  }
}

void RepeatLimit::flush() {
  for (const Count& c : counts_)
    if (c.dropped > 0)
      logf("{}: {} more lines like this ({}) were not logged", source_, c.dropped, c.kind);
  // Forgetting the counts gives every kind its full allowance again.
  counts_.clear();
}

namespace logging {
namespace {
std::map<std::string, std::unique_ptr<RepeatLimit>, std::less<>>& runLimits() {
  static std::map<std::string, std::unique_ptr<RepeatLimit>, std::less<>> limits;
  return limits;
}
}  // namespace

void repeated(std::string_view source, std::string_view kind, std::string_view line) {
  auto& limits = runLimits();
  auto it = limits.find(source);
  if (it == limits.end()) it = limits.emplace(std::string(source), std::make_unique<RepeatLimit>(std::string(source))).first;
  it->second->log(kind, line);
}

void flushRepeated() {
  for (auto& [source, limit] : runLimits()) limit->flush();
  runLimits().clear();
}
}  // namespace logging

LogCapture::LogCapture() { state().captures.push_back(this); }
LogCapture::~LogCapture() {
  auto& v = state().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }
// Counts matching lines, not occurrences, and sees escaped text: a tab must be sought as \x09.
int LogCapture::count(std::string_view fragment) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
    return l.find(fragment) != std::string::npos;
  }));
}

}  // namespace ng
