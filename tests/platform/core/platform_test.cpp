#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/platform.h"

TEST(Platform, DesktopLinuxAndEditorOnlyByDeveloperSetting) {
  EXPECT_EQ(ng::Platform::name(), "Linux");
  EXPECT_FALSE(ng::Platform::isMobile());
  unsetenv("NITROGHOST_EDITOR");
  EXPECT_FALSE(ng::Platform::isEditor());
  setenv("NITROGHOST_EDITOR", "1", 1);
  EXPECT_TRUE(ng::Platform::isEditor());
  unsetenv("NITROGHOST_EDITOR");
}

TEST(Platform, SystemLanguageFromTheLocale) {
  struct Case {
    const char* lang;
    const char* want;
  } cases[] = {{"de_DE.UTF-8", "de"}, {"fr", "fr"}, {"C", "en"}, {"", "en"}};
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (auto& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(ng::Platform::systemLanguage(), c.want) << c.lang;
  }
}
