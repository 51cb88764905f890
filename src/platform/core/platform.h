#pragma once
// What the game runs on: desktop Linux, never a phone, and the editor only when a developer says so
// (NITROGHOST_EDITOR=1 in the environment), so developer modes that must not reach players stay off.
#include <functional>
#include <optional>
#include <string>

namespace ng::Platform {

// The one platform identity every branch of the game reads. A plain run is Desktop; NITROGHOST_EDITOR=1
// makes it Editor (the editor on a desktop). Android and IOS exist so tests can run the phone paths
// (shipped-file copies, sign-in, store addresses) on this machine.
enum class Kind { Desktop, Editor, Android, IOS };

Kind kind();
// Pins the identity until cleared (tests); std::nullopt goes back to the environment's.
void setKindForTests(std::optional<Kind> k);
const char* kindName(Kind k);  // "Desktop", "Editor", "Android", "IOS"

// Sets the identity for one scope and restores the previous one after it.
class ScopedKind {
 public:
  explicit ScopedKind(Kind k);
  ~ScopedKind();
  ScopedKind(const ScopedKind&) = delete;
  ScopedKind& operator=(const ScopedKind&) = delete;

 private:
  std::optional<Kind> previous_;
};

std::string name();  // "Linux", or the pinned phone's "Android" / "IPhonePlayer"
bool isMobile();     // Android or IOS
bool isEditor();     // Editor
// The system language from the locale environment ("en", "de", ...); "en" when none is set.
std::string systemLanguage();
// Opens an address with the desktop's opener; the address is passed as one argument, never to a shell.
// Only http and https addresses are opened; any other (or an empty one) is logged and nothing starts.
// A headless run logs the address in place of opening it.
bool openUrl(const std::string& url);
// Whether openUrl would hand this address on: http:// or https:// followed by a host, no control bytes.
bool isOpenableUrl(const std::string& url);
// Tests put a recorder in place of the desktop's opener; an empty function restores the real one.
using UrlOpener = std::function<bool(const std::string&)>;
void setUrlOpenerForTests(UrlOpener opener);
// Asks the running engine to end after the current frame.
void quit();

}  // namespace ng::Platform
