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

namespace {
std::optional<Kind> pinned;
}

Kind kind() {
  if (pinned) return *pinned;
  const char* v = std::getenv("NITROGHOST_EDITOR");
  return v && std::strcmp(v, "1") == 0 ? Kind::Editor : Kind::Desktop;
}

void setKindForTests(std::optional<Kind> k) { pinned = k; }

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Desktop: return "Desktop";
    case Kind::Editor: return "Editor";
    case Kind::Android: return "Android";
    case Kind::IOS: return "IOS";
  }
  return "Desktop";
}

ScopedKind::ScopedKind(Kind k) : previous_(pinned) { pinned = k; }
ScopedKind::~ScopedKind() { pinned = previous_; }

std::string name() {
  switch (kind()) {
    case Kind::Android: return "Android";
    case Kind::IOS: return "IPhonePlayer";
    default: return "Linux";
  }
}
bool isMobile() { return kind() == Kind::Android || kind() == Kind::IOS; }
bool isEditor() { return kind() == Kind::Editor; }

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
