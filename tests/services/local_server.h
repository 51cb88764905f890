/*
 * Gives a test a real socket to talk to, with the behaviour fixed by the mode passed at
 * construction. The constructor is already listening when it starts the thread, so url() can be
 * used at once. The thread then polls, accepts, reads once and either replies and closes or keeps
 * the connection open. The destructor sets stop_, joins the thread and only then closes the
 * sockets, so held_ needs no lock.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for probe tests: answers every request the same way, or accepts
// and never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {

class LocalServer {
 public:
  enum class Mode { Ok, NotFound, Hang, Binary, Large };

  explicit LocalServer(Mode mode) : mode_(mode) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back, so servers running
    // side by side do not collide.
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    thread_.join();
    for (int c : held_) close(c);
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }
  // An address nobody listens on.
  static std::string refusedUrl() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound but never listened on, then closed, so a connection to this port is refused.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/probe";
  }

 private:
  void serve() {
    while (!stop_) {
      // The 20 ms timeout lets the loop notice stop_ even when no client comes.
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      char buf[2048];
      (void)recv(c, buf, sizeof buf, 0);
      if (mode_ == Mode::Hang) {
        // Left open, so the client waits for a reply instead of seeing a close.
        held_.push_back(c);
        continue;
      }
      std::string body;
      std::string status = "200 OK";
      if (mode_ == Mode::Ok) body = "<html itemtype=\"http://schema.org/WebPage\">hello</html>";
      if (mode_ == Mode::NotFound) status = "404 Not Found", body = "missing";
      // The binary pattern starts 11, 48, 85. As 37 is odd, it runs through all 256 byte values,
      // zero included.
      if (mode_ == Mode::Binary || mode_ == Mode::Large)
        for (int i = 0; i < 20000; ++i) body += static_cast<char>(mode_ == Mode::Binary ? (i * 37 + 11) & 0xff : 'a');
      const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
      (void)send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  Mode mode_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;
};

}  // namespace servicetest
