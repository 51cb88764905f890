/*
 * Decides which platform the game acts as and wraps the few desktop services it needs: locale,
 * links and the request to quit. kind() answers from the pin when one is set and otherwise reads
 * the environment anew on each call; name(), isMobile() and isEditor() build on it.
 * setKindForTests() and ScopedKind write the same pin, so nested scopes must end in reverse order
 * to bring back the right value.
 */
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
  // Only the exact text "1" selects Editor; "true", "" or an unset variable gives Desktop.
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
    // "de_DE.UTF-8" is cut at the underscore to "de"; with no separator end is npos and the whole
    // value is returned.
    return s.substr(0, end);
  }
  return "en";
}

namespace {
UrlOpener urlOpenerForTests;
}

void setUrlOpenerForTests(UrlOpener opener) { urlOpenerForTests = std::move(opener); }

bool isOpenableUrl(const std::string& url) {
  size_t rest = 0;
  if (url.rfind("https://", 0) == 0) rest = 8;
  else if (url.rfind("http://", 0) == 0) rest = 7;
  else return false;
  if (url.size() <= rest) return false;
  // unsigned char matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative and
  // caught by the < 0x20 test.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f || c == ' ') return false;
  return true;
}

bool openUrl(const std::string& url) {
  if (url.empty()) {
    log("Platform.openUrl: empty address, nothing opened");
    return false;
  }
  if (!isOpenableUrl(url)) {
    logf("Platform.openUrl: not an http(s) address, nothing opened: {}", escapeControlBytes(url));
    return false;
  }
  if (urlOpenerForTests) return urlOpenerForTests(url);
  if (Engine* e = currentEngine(); e && e->options().headless) {
    logf("Platform.openUrl: {}", url);
    return true;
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
    // Without this wait the ended child would stay a zombie. Its status is dropped, so the true
    // returned below means only that xdg-open started.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

void quit() {
  if (Engine* e = currentEngine()) e->requestQuit();
}

}  // namespace ng::Platform
