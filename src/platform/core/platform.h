#pragma once
// What the game runs on: desktop Linux, never a phone, and the editor only when a developer says so
// (NITROGHOST_EDITOR=1 in the environment), so developer modes that must not reach players stay off.
#include <string>

namespace ng::Platform {

std::string name();  // "Linux"
bool isMobile();
bool isEditor();
// The system language from the locale environment ("en", "de", ...); "en" when none is set.
std::string systemLanguage();
// Opens an address with the desktop's opener; the address is passed as one argument, never to a shell.
bool openUrl(const std::string& url);
// Asks the running engine to end after the current frame.
void quit();

}  // namespace ng::Platform
