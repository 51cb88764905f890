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
