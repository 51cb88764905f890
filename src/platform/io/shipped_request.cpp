/*
 * Queues file requests and completes them in batches. get() only creates a request and adds it to
 * the pending list; pumpRequests() takes the whole list and, for each entry, resolves the address,
 * reads the file and stores either bytes or an error. The mutex protects the list, not the fields
 * of a request.
 */
#include "platform/io/shipped_request.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"

namespace ng {
namespace {

std::mutex gMutex;
// Shared ownership keeps a queued request alive even if its caller drops it before the pump.
std::vector<std::shared_ptr<ShippedFileRequest>> gPending;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns each %XY into one byte: "%20" gives 2 * 16 + 0 = 32, a space. False on a cut-off or
// non-hex escape, with out then holding only the part decoded so far.
bool percentDecode(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    // Both digits must lie inside the string, so "%4" at the end is an error.
    int hi = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
    int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

}  // namespace

// error must not be null; it is written only when the result is empty because the address is bad.
std::string resolveShippedAddress(const std::string& address, std::string* error) {
  static constexpr std::string_view kScheme = "file://";
  if (address.empty()) {
    *error = "empty address";
    return {};
  }
  if (address.compare(0, kScheme.size(), kScheme) == 0) {
    std::string rest = address.substr(kScheme.size());
    // "file://localhost/x" and "file:///x" both name /x; any other host is not ours to read.
    if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
    if (rest.empty() || rest.front() != '/') {
      *error = fmt::format("address {} names another host or no path", address);
      return {};
    }
    std::string decoded;
    // Checked after decoding, since "%00" becomes a NUL that would cut the path short in the C
    // file calls.
    if (!percentDecode(rest, &decoded) || decoded.find('\0') != std::string::npos) {
      *error = fmt::format("address {} has a bad percent escape", address);
      return {};
    }
    return decoded;
  }
  if (address.front() == '/') return address;
  return paths::join(paths::shippedFilesPath(), address);
}

ShippedFileRequest::ShippedFileRequest(Token, std::string address) : address_(std::move(address)) {}

void completeShippedRequest(ShippedFileRequest& request) {
  std::string error;
  request.path_ = resolveShippedAddress(request.address_, &error);
  if (!request.path_.empty()) {
    // Tested before reading so that a folder gets its own message instead of a general read
    // failure.
    if (files::isDirectory(request.path_)) {
      error = fmt::format("{} is a folder", request.path_);
    } else if (!files::exists(request.path_)) {
      error = fmt::format("{} does not exist", request.path_);
    } else if (auto bytes = files::readBytes(request.path_)) {
      request.bytes_ = std::move(*bytes);
    } else {
      error = fmt::format("{} cannot be read", request.path_);
    }
  }
  if (!error.empty()) {
    request.error_ = fmt::format("ShippedFileRequest {}: {}", request.address_, error);
    log(request.error_);
  }
  // Set last, on success and failure alike, so a request is not marked done before its result is
  // in place.
  request.done_ = true;
}

std::shared_ptr<ShippedFileRequest> ShippedFileRequest::get(const std::string& address) {
  auto request = std::make_shared<ShippedFileRequest>(Token{}, address);
  std::lock_guard lock(gMutex);
  gPending.push_back(request);
  return request;
}

namespace io {

void pumpRequests() {
  std::vector<std::shared_ptr<ShippedFileRequest>> batch;
  {
    std::lock_guard lock(gMutex);
    // Swapping under the lock lets the slow file reads run without it, so get() does not wait for
    // them.
    batch.swap(gPending);
  }
  for (auto& request : batch) completeShippedRequest(*request);
}

size_t pendingRequests() {
  std::lock_guard lock(gMutex);
  return gPending.size();
}

}  // namespace io
}  // namespace ng
