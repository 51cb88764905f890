// The language manager on the shipped picture sets: the first-run choice from the system language, later
// runs ignoring it, lookups past the tables, the language screen's switch, and one set kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "services/Localization.h"
#include "support/engine_fixture.h"

namespace {

// The position is the language number used throughout: in the holder list, in the saved choice and
// in the picture folder. Changing the order would break all three.
const char* kLangs[] = {"english", "arabic", "chinese", "french", "german", "italian", "japanese", "spanish"};

std::string managerJson(const std::string& holders) {
  return R"({"name": "LocalizationManager", "components": [{"type": "LocalizationManager", "SupportedLangImgHolders": [)" +
         holders + "]}]}";
}

// One entry per language, with a comma before each but the first. Entry 1 is {"Language": 1,
// "ImageHolder": "templates/LanguageImageHolder_arabic.json"}.
std::string allHolders() {
  std::string s;
  for (int i = 0; i < 8; ++i)
    s += std::string(i ? ", " : "") + R"({"Language": )" + std::to_string(i) +
         R"(, "ImageHolder": "templates/LanguageImageHolder_)" + kLangs[i] + R"(.json"})";
  return s;
}

// A raw image showing the pause picture through the manager, authored with another picture.
const char* kPauseTitle = R"({"name": "PauseTitle", "components": [{"type": "RawImage", "texture": "images/race/pause.png"},
    {"type": "LocaliseRawImage", "rawImageKey": 4}]})";

class LocalizationTest : public ngtest::EngineTest {
 protected:
  // Clears the variables that name the system language, so the machine running the tests has no
  // say. LC_ALL and LC_MESSAGES take precedence over LANG, so if either were left set, the LANG
  // values used by the tests would be masked.
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      // The value is copied before unsetenv, and an unset variable is kept apart from an empty one
      // so that TearDown can restore either.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [k, v] : saved_) {
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
    }
    EngineTest::TearDown();
  }
  // Builds the manager and the pause title together and runs one step, so the picture has been
  // chosen on return. Preferences and LANG must be set before the call. The result is null if no
  // manager is registered.
  LocalizationManager* wake(const std::string& holders = allHolders()) {
    build(R"({"objects": [)" + managerJson(holders) + "," + kPauseTitle + "]}");
    step();
    return LocalizationManager::instance.get();
  }
  // Needs the PauseTitle object that wake builds. An image without a texture gives an empty
  // string.
  std::string pausePicture() {
    auto* img = ng::SceneObject::find("PauseTitle")->getComponent<ng::RawImage>();
    return img->texture ? ng::Assets::pathOf(img->texture.get()) : "";
  }
  // An empty optional means the variable was not set and is to be removed again.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LocalizationTest, FirstRunTakesTheSystemLanguage) {
  struct Case {
    const char* lang;
    int stored;  // -1: nothing stored
    const char* folder;
  };
  // Dutch and Portuguese have no picture set: nothing is stored and the English pictures show. The
  // plain "C" locale shows English too, but stores 0.
  const Case cases[] = {{"en_GB.UTF-8", 0, "english"}, {"ar_EG.UTF-8", 1, "arabic"}, {"zh_CN.UTF-8", 2, "chinese"},
                        {"fr_FR.UTF-8", 3, "french"},  {"de_DE.UTF-8", 4, "german"}, {"it_IT.UTF-8", 5, "italian"},
                        {"ja_JP.UTF-8", 6, "japanese"}, {"es_ES.UTF-8", 7, "spanish"}, {"nl_NL.UTF-8", -1, "english"},
                        {"pt_BR.UTF-8", -1, "english"}, {"C", 0, "english"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Each case needs a true first run: a restarted engine, no saved preferences and no static
    // instance, with LANG set before the manager wakes.
    startEngine();
    ng::Prefs::deleteAll();
    LocalizationManager::instance = nullptr;
    setenv("LANG", c.lang, 1);
    LocalizationManager* m = wake();
    ASSERT_TRUE(m);
    // The flag is saved even when no language was stored, so the system language is not asked
    // again.
    EXPECT_EQ(ng::Prefs::getInt("firstTimeFlagLang"), 1);
    // The fallback of -9 is no language number, so a missing key cannot pass for English, which is
    // 0.
    if (c.stored >= 0) EXPECT_EQ(ng::Prefs::getInt("selectedLanguage", -9), c.stored);
    else EXPECT_FALSE(ng::Prefs::hasKey("selectedLanguage"));
    EXPECT_EQ(pausePicture(), std::string("images/lang/") + c.folder + "/game_paused.png");
  }
}

TEST_F(LocalizationTest, LaterRunsIgnoreTheSystemLanguage) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  // With the first-run flag already saved, a German system must change nothing: no choice is
  // stored and English is used.
  setenv("LANG", "de_DE.UTF-8", 1);
  LocalizationManager* m = wake();
  EXPECT_FALSE(ng::Prefs::hasKey("selectedLanguage"));
  EXPECT_EQ(m->selected_language, LocalizationManager::Supported_Languages::English);
  EXPECT_EQ(pausePicture(), "images/lang/english/game_paused.png");
}

TEST_F(LocalizationTest, OnlyTheChosenSetIsKept) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  // Choice 6 is Japanese.
  ng::Prefs::setInt("selectedLanguage", 6);
  LocalizationManager* m = wake();
  int live = 0;
  // Counts the holders still alive in the scene: the seven sets not chosen must be gone, not
  // merely unused.
  for (auto* h : ng::findObjectsOfType<LanguageImageHolder>(true)) live += h != nullptr;
  EXPECT_EQ(live, 1);
  // The list keeps its entries, but only the handle at index 6 still points to a holder.
  for (size_t i = 0; i < m->SupportedLangImgHolders.size(); ++i)
    EXPECT_EQ(static_cast<bool>(m->SupportedLangImgHolders[i].ImageHolder), i == 6) << i;
  ASSERT_TRUE(m->LocalImageHolder);
  // The kept holder hangs directly under the manager's own object.
  EXPECT_EQ(&m->LocalImageHolder->transform().parent()->object(), &m->object());
  // Keys run from 0 to 17. Keys 15 and 16 are reserved and have no picture, so the table has gaps
  // that a lookup must expect.
  EXPECT_EQ(m->Local_RawImage_Textures.size(), 18u);
  EXPECT_FALSE(m->Local_RawImage_Textures[15]);
  EXPECT_FALSE(m->Local_RawImage_Textures[16]);
  EXPECT_EQ(ng::Assets::pathOf(m->LocalRawImage(17).get()), "images/lang/japanese/title.png");
}

TEST_F(LocalizationTest, KeysPastTheTablesAndBadChoicesKeepTheAuthoredPictures) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  ng::Prefs::setInt("selectedLanguage", 3);
  LocalizationManager* m = wake();
  // 18 is the first key past the table and -1 the first before it; both give nothing.
  EXPECT_FALSE(m->LocalRawImage(18));
  EXPECT_FALSE(m->LocalRawImage(-1));
  EXPECT_FALSE(m->LocalImage(0));  // no sprite table authored
  // A raw image on a reserved key is left without a picture; one past the table keeps its own.
  build(R"({"objects": [{"name": "Reserved", "components": [{"type": "RawImage", "texture": "images/race/pause.png"}, {"type": "LocaliseRawImage", "rawImageKey": 15}]},
    {"name": "Past", "components": [{"type": "RawImage", "texture": "images/race/pause.png"}, {"type": "LocaliseRawImage", "rawImageKey": 30}]}]})");
  step();
  // The two cases differ: an empty entry inside the table clears the authored picture, while a key
  // outside the table leaves it alone.
  EXPECT_FALSE(ng::SceneObject::find("Reserved")->getComponent<ng::RawImage>()->texture);
  EXPECT_TRUE(ng::SceneObject::find("Past")->getComponent<ng::RawImage>()->texture);

  // A saved choice outside 0..7 matches no set: raw images keep their pictures.
  for (int bad : {8, -1}) {
    startEngine();
    LocalizationManager::instance = nullptr;
    ng::Prefs::setInt("firstTimeFlagLang", 1);
    ng::Prefs::setInt("selectedLanguage", bad);
    LocalizationManager* n = wake();
    EXPECT_FALSE(n->LocalImageHolder);
    EXPECT_EQ(pausePicture(), "images/race/pause.png");
  }
}

TEST_F(LocalizationTest, AMissingHolderIsLoggedAndPicturesStay) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  ng::LogCapture log;
  // Quiet only while the expected message is raised; the capture still receives it.
  ng::logging::setQuiet(true);
  // No choice is saved, so English is wanted, and that is the entry authored without a holder.
  wake(R"({"Language": 0}, {"Language": 1, "ImageHolder": "templates/LanguageImageHolder_arabic.json"})");
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("Texture Holder Missing!"));
  EXPECT_EQ(pausePicture(), "images/race/pause.png");
}

TEST_F(LocalizationTest, ASecondManagerGoesAndChangeLanguageHandsOver) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  LocalizationManager* first = wake();
  build(R"({"objects": [)" + managerJson(allHolders()) + "]}");
  step();
  // The newcomer gives way: the first manager keeps the instance, and it is the only one left
  // after a step.
  EXPECT_EQ(LocalizationManager::instance.get(), first);
  EXPECT_EQ(ng::findObjectsOfType<LocalizationManager>().size(), 1u);

  ng::LogCapture log;
  // Asking for the language already in use is only logged. Nothing is saved, as the -9 fallback
  // shows.
  first->changeLanguage(0);
  EXPECT_TRUE(log.contains("SameLang"));
  EXPECT_EQ(ng::Prefs::getInt("selectedLanguage", -9), -9);
  first->changeLanguage(5);
  EXPECT_EQ(ng::Prefs::getInt("selectedLanguage"), 5);
  // The raw pointer is not usable once the scene changes, so a handle is taken first to tell
  // whether the old manager has gone.
  ng::Handle<LocalizationManager> old(first);
  step(2);
  // Build index 0 is the hub, whose own manager now takes the saved choice.
  EXPECT_FALSE(old);
  ASSERT_TRUE(LocalizationManager::instance);
  EXPECT_EQ(LocalizationManager::instance->selected_language, LocalizationManager::Supported_Languages::Italian);
}

TEST_F(LocalizationTest, TheLanguageScreenSavesWithoutReloading) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  ng::Prefs::setInt("selectedLanguage", 2);
  LocalizationManager* m = wake();
  std::string outlines, refs;
  for (int i = 0; i < 8; ++i) {
    // Eight outlines named O0 to O7 are children of Switch, and the refs list them by path in the
    // same order, so an outline's index is its language number.
    outlines += std::string(i ? ", " : "") + R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "UiImage"}]})";
    refs += std::string(i ? ", " : "") + R"({"ref": "Switch/O)" + std::to_string(i) + "\"}";
  }
  auto roots = build(R"({"objects": [{"name": "Switch", "components": [{"type": "SelectLanguageSwitch", "outlineImages": [)" + refs +
                     R"(]}], "children": [)" + outlines + "]}]}");
  step();
  auto* sw = roots[0]->getComponent<SelectLanguageSwitch>();
  // One digit per outline, in language order: "00100000" means only outline 2, Chinese, is lit.
  auto lit = [&] {
    std::string s;
    for (auto& o : sw->outlineImages) s += o->enabled() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(lit(), "00100000");
  sw->ChooseLanguage(7);
  EXPECT_EQ(ng::Prefs::getInt("selectedLanguage"), 7);
  EXPECT_EQ(lit(), "00000001");
  // A number outside the list leaves both the saved choice and the lit outline as they were.
  for (int bad : {8, -1}) {
    sw->ChooseLanguage(bad);
    EXPECT_EQ(ng::Prefs::getInt("selectedLanguage"), 7);
    EXPECT_EQ(lit(), "00000001");
  }
  step(2);
  // No reload: the manager and the pictures keep their language.
  EXPECT_EQ(LocalizationManager::instance.get(), m);
  EXPECT_EQ(pausePicture(), "images/lang/chinese/game_paused.png");
}

// The shipped hub and rider selection show their wording pictures in the saved language: the hub's
// title on the splash, the rider screen's heading and its select and selected marks.
TEST_F(LocalizationTest, TheHubTitleAndTheRiderScreenShowTheChosenLanguage) {
  ng::Prefs::setInt("firstTimeFlagLang", 1);
  // Choice 3 is French, hence the french folder in each path below.
  ng::Prefs::setInt("selectedLanguage", 3);
  // A missing object or path fails the test with its name. The expectation does not leave the
  // lambda, so the null checks after it are needed to go on and return an empty string.
  auto picture = [](const char* root, const char* path) {
    ng::SceneObject* r = ng::SceneObject::find(root);
    ng::Transform* t = r ? r->transform().find(path) : nullptr;
    EXPECT_NE(t, nullptr) << root << "/" << path;
    auto* img = t ? t->object().getComponent<ng::RawImage>() : nullptr;
    return img && img->texture ? ng::Assets::pathOf(img->texture.get()) : "";
  };
  // Both wording places may be hidden when their scene starts; they take their picture when first shown.
  auto show = [](const char* root, const char* path) {
    if (ng::SceneObject* r = ng::SceneObject::find(root))
      if (ng::Transform* t = r->transform().find(path)) t->object().setActive(true);
  };
  engine().loadSceneNow("FirstScene");
  step(2);
  show("LevelSelectionUImanager", "Splash");
  step();
  EXPECT_EQ(picture("LevelSelectionUImanager", "Splash/Title"), "images/lang/french/title.png");
  engine().loadSceneNow("PlayerSelection");
  step(2);
  show("Selection", "UnlockCard/Panel/SelectButton");
  step();
  EXPECT_EQ(picture("Selection", "Title"), "images/lang/french/select_player_bg.png");
  EXPECT_EQ(picture("Selection", "UnlockCard/Panel/SelectButton/Label"), "images/lang/french/select_player.png");
  EXPECT_EQ(picture("Selection", "UnlockCard/Panel/SelectedMark/Label"), "images/lang/french/selected_player.png");
}

}  // namespace
