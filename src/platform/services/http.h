#pragma once
// HTTP GET on libcurl, with a time-out and a cap on the bytes kept. `get` answers within the call (at
// most the time-out later); `getAsync` runs the request on a worker thread and hands the answer to its
// callback on the main thread, at the end of a later frame.
#include <cstddef>
#include <functional>
#include <string>

namespace ng::http {

struct Options {
  long timeoutMs = 5000;
  // The body is cut off after this many bytes (the request stops reading there).
  size_t maxBytes = 64 * 1024;
};

struct Response {
  // True when a status line came back (whatever its code).
  bool answered = false;
  long status = 0;
  std::string body;
  // Why there is no answer (refused, timed out, bad address); empty when answered.
  std::string error;
  bool okStatus() const { return answered && status >= 200 && status <= 299; }
};

// Only http and https addresses are fetched; redirects stay within those two.
Response get(const std::string& url, const Options& options = {});
void getAsync(const std::string& url, const Options& options, std::function<void(const Response&)> done);

}  // namespace ng::http
