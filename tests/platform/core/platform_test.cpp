/*
 * Checks how the program identifies its platform: the real identity on desktop Linux, identities
 * pinned for a scope, and the language taken from the locale. Environment variables belong to the
 * whole process, so the tests clear or set the ones they depend on.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/platform.h"

TEST(Platform, DesktopLinuxAndEditorOnlyByDeveloperSetting) {
  EXPECT_EQ(ng::Platform::name(), "Linux");
  EXPECT_FALSE(ng::Platform::isMobile());
  unsetenv("NITROGHOST_EDITOR");
  EXPECT_FALSE(ng::Platform::isEditor());
  // The answer must change within one process, so the variable cannot be read once and remembered.
  setenv("NITROGHOST_EDITOR", "1", 1);
  EXPECT_TRUE(ng::Platform::isEditor());
  unsetenv("NITROGHOST_EDITOR");
}

TEST(Platform, TestsPinTheIdentityForOneScope) {
  unsetenv("NITROGHOST_EDITOR");
  struct Case {
    ng::Platform::Kind kind;
    bool mobile, editor;
    const char* name;
  } cases[] = {{ng::Platform::Kind::Desktop, false, false, "Linux"},
               {ng::Platform::Kind::Editor, false, true, "Linux"},
               {ng::Platform::Kind::Android, true, false, "Android"},
               {ng::Platform::Kind::IOS, true, false, "IPhonePlayer"}};
  for (auto& c : cases) {
    ng::Platform::ScopedKind pin(c.kind);
    EXPECT_EQ(ng::Platform::kind(), c.kind);
    EXPECT_EQ(ng::Platform::isMobile(), c.mobile) << ng::Platform::kindName(c.kind);
    EXPECT_EQ(ng::Platform::isEditor(), c.editor) << ng::Platform::kindName(c.kind);
    EXPECT_EQ(ng::Platform::name(), c.name);
  }
  EXPECT_EQ(ng::Platform::kind(), ng::Platform::Kind::Desktop);
  {
    // The end of the inner pin must bring back Android, the kind pinned around it, not the real
    // Desktop.
    ng::Platform::ScopedKind outer(ng::Platform::Kind::Android);
    { ng::Platform::ScopedKind inner(ng::Platform::Kind::IOS); }
    EXPECT_EQ(ng::Platform::kind(), ng::Platform::Kind::Android);
  }
}

TEST(Platform, SystemLanguageFromTheLocale) {
  struct Case {
    const char* lang;
    const char* want;
  } cases[] = {{"de_DE.UTF-8", "de"}, {"fr", "fr"}, {"C", "en"}, {"", "en"}};
  // Both of these outrank LANG in the locale rules, so a value from the user's shell would hide
  // the cases below.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (auto& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(ng::Platform::systemLanguage(), c.want) << c.lang;
  }
}
