#include "platform/core/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

extern char** environ;

namespace ng::Platform {

std::string name() { return "Linux"; }
bool isMobile() { return false; }

bool isEditor() {
  const char* v = std::getenv("NITROGHOST_EDITOR");
  return v && std::strcmp(v, "1") == 0;
}

std::string systemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v || std::strcmp(v, "C") == 0 || std::strcmp(v, "POSIX") == 0) continue;
    std::string s(v);
    size_t end = s.find_first_of("_.@");
    return s.substr(0, end);
  }
  return "en";
}

bool openUrl(const std::string& url) {
  if (url.empty() || url.find('\0') != std::string::npos) {
    log("Platform.openUrl: empty address");
    return false;
  }
  pid_t pid = 0;
  std::string opener = "xdg-open";
  char* argv[] = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    logf("Platform.openUrl: cannot start xdg-open for {}", url);
    return false;
  }
  // The opener is reaped off the main thread, so the frame never waits for the desktop.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

void quit() {
  if (Engine* e = currentEngine()) e->requestQuit();
}

}  // namespace ng::Platform
