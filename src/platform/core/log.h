#pragma once
// The debug log: free text lines, as the game writes them. Every line goes to standard error, to the
// log file when one is set, and to any capture that a test holds open.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace ng {

// Control bytes in the line (below 0x20, and 0x7f) are written as \xNN.
void log(std::string_view line);
std::string escapeControlBytes(std::string_view text);

template <typename... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
  log(fmt::format(format, std::forward<Args>(args)...));
}

namespace logging {
// Also append every line to this file (empty path: stop). Returns false when it cannot be opened.
bool setFile(const std::string& path);
// Silence standard error (tests that expect many lines); the file and captures still get them.
void setQuiet(bool quiet);
}  // namespace logging

// Diagnostics about one input (an input script, a content file) that can repeat without end, such as a
// 50 MB script of bad lines or a missing file asked for every frame: the first kRepeatLimit lines of each
// kind from one source are logged, later ones are only counted, and flush() writes one line saying how
// many were dropped. The game's own lines (ng::log) are never limited.
class RepeatLimit {
 public:
  static constexpr int kRepeatLimit = 10;
  explicit RepeatLimit(std::string source, int limit = kRepeatLimit) : source_(std::move(source)), limit_(limit) {}
  ~RepeatLimit() { flush(); }
  RepeatLimit(const RepeatLimit&) = delete;
  RepeatLimit& operator=(const RepeatLimit&) = delete;

  void log(std::string_view kind, std::string_view line);
  // One line per kind that dropped lines, then the counts start again.
  void flush();

 private:
  struct Count {
    std::string kind;
    int logged = 0;
    long long dropped = 0;
  };
  std::string source_;
  int limit_;
  std::vector<Count> counts_;
};

namespace logging {
// The same limit across a whole run, per source and kind, for diagnostics that come from many places
// (asset loads that fail again and again). flushRepeated() writes the dropped counts; the game
// executable calls it at exit.
void repeated(std::string_view source, std::string_view kind, std::string_view line);
void flushRepeated();
}  // namespace logging

// Collects every log line written while it lives. Captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend // Control bytes in the line (below 0x20, and 0x7f) are written as \xNN.
void log(std::string_view line);
std::string escapeControlBytes(std::string_view text);
  std::vector<std::string> lines_;
};

}  // namespace ng
