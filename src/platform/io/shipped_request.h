#pragma once
// Reads a shipped file by address and completes on a later frame, the way a download would, so game
// code written against it does not assume the bytes are there at once.
//
// An address is a path relative to the shipped-files folder, an absolute path, or a "file://" address
// (percent escapes are decoded). The request completes on the next ng::io::pumpRequests() (the engine
// calls it once per frame), never inside get(); until then done() is false.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ng {

class ShippedFileRequest {
 public:
  static std::shared_ptr<ShippedFileRequest> get(const std::string& address);

  const std::string& address() const { return address_; }
  // The file the address resolved to (empty when the address itself is bad).
  const std::string& path() const { return path_; }
  bool done() const { return done_; }
  // Empty on success; else names the path and what went wrong.
  const std::string& error() const { return error_; }
  // Empty until done, and on error.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

  // Public for make_shared only; use get().
  struct Token {};
  ShippedFileRequest(Token, std::string address);

 private:
  friend void completeShippedRequest(ShippedFileRequest& request);
  std::string address_;
  std::string path_;
  bool done_ = false;
  std::string error_;
  std::vector<uint8_t> bytes_;
};

// Resolves an address as get() does; empty (and `error` set) when it cannot name a file.
std::string resolveShippedAddress(const std::string& address, std::string* error);

namespace io {
// Completes every request made before this call. Requests made while it runs wait for the next one.
void pumpRequests();
// Requests waiting for the next pump.
size_t pendingRequests();
}  // namespace io

}  // namespace ng
