/*
 * Chooses the picture language and supplies its textures to the UI. LocalizationManager takes the
 * index stored under "selectedLanguage", seeded once from the system language, creates that
 * language's holder and copies its texture list. LocaliseImage and LocaliseRawImage fetch pictures
 * by key on their first frame, so the manager must be awake by then. A new choice travels through
 * the stored index: changeLanguage also reloads scene 0 and removes the manager, while
 * SelectLanguageSwitch just stores it and moves the outline.
 */
#include "services/Localization.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"

using Lang = LocalizationManager::Supported_Languages;
using Language_Image_Holders = LocalizationManager::Language_Image_Holders;
using Holders = Language_Image_Holders;

NG_STRUCT(Language_Image_Holders) {
  s.field("Language", &Holders::Language);
  s.field("ImageHolder", &Holders::ImageHolder);
}
NG_COMPONENT(LocalizationManager) {
  t.field("SupportedLangImgHolders", &LocalizationManager::SupportedLangImgHolders);
  t.field("Local_Image_Sprites", &LocalizationManager::Local_Image_Sprites);
  t.op("changeLanguage", &LocalizationManager::changeLanguage);
}

NG_COMPONENT(LanguageImageHolder) {
  t.field("level_complete", &LanguageImageHolder::level_complete);
  t.field("collect", &LanguageImageHolder::collect);
  t.field("collect_2x", &LanguageImageHolder::collect_2x);
  t.field("enter_name_pallet", &LanguageImageHolder::enter_name_pallet);
  t.field("game_paused", &LanguageImageHolder::game_paused);
  t.field("languages_text", &LanguageImageHolder::languages_text);
  t.field("settings_text", &LanguageImageHolder::settings_text);
  t.field("you_earned_text", &LanguageImageHolder::you_earned_text);
  t.field("level_complete_bonus", &LanguageImageHolder::level_complete_bonus);
  t.field("level_failed_bonus", &LanguageImageHolder::level_failed_bonus);
  t.field("offline_earning", &LanguageImageHolder::offline_earning);
  t.field("first_time_bonus", &LanguageImageHolder::first_time_bonus);
  t.field("select_player", &LanguageImageHolder::select_player);
  t.field("selected_player", &LanguageImageHolder::selected_player);
  t.field("select_player_bg", &LanguageImageHolder::select_player_bg);
  t.field("title", &LanguageImageHolder::title);
}
NG_COMPONENT(LocaliseImage) { t.field("key", &LocaliseImage::key); }
NG_COMPONENT(LocaliseRawImage) { t.field("rawImageKey", &LocaliseRawImage::rawImageKey); }
NG_COMPONENT(LocaliseText) {}
NG_COMPONENT(SelectLanguageSwitch) {
  t.field("outlineImages", &SelectLanguageSwitch::outlineImages);
  t.op("ChooseLanguage", &SelectLanguageSwitch::ChooseLanguage);
  t.op("setOutline", &SelectLanguageSwitch::setOutline);
}

int LocalizationManager::languageForSystem(const std::string& code) {
  // Tested in this order; German pictures are set 4. Dutch has no set of its own.
  static const std::pair<const char*, int> kMap[] = {{"en", 0}, {"ar", 1}, {"zh", 2}, {"fr", 3},
                                                      {"de", 4}, {"ja", 6}, {"it", 5}, {"es", 7}};
  // The match is exact: "fr" gives 3, but a longer code such as "fr-CA" gives -1, as does an
  // unlisted language.
  for (const auto& [c, index] : kMap)
    if (code == c) return index;
  return -1;
}

const char* LocalizationManager::languageName(int index) {
  static const char* kNames[] = {"English", "Arabic", "Chinese", "French", "Dutch", "Italian", "Japanese", "Spanish"};
  // Any index outside 0 to 7 gives "Unknown", so a bad stored value cannot read past the table.
  return index >= 0 && index < 8 ? kNames[index] : "Unknown";
}

void LocalizationManager::onWake() {
  // A second manager gives way to the live one. One already marked for destruction does not count,
  // so after changeLanguage the manager of the reloaded scene can take over.
  if (LocalizationManager* live = instance.get(); live && live != this && !live->object().destroyPending()) {
    ng::destroy(&object());
    return;
  }
  ng::keepAcrossLoads(&object());
  instance = ng::Handle<LocalizationManager>(this);
  // The system language is consulted on the first run only, so it never overrides a later choice.
  // With "fr" the stored index becomes 3; an unmapped code stores nothing and the default 0
  // applies.
  if (ng::Prefs::getInt("firstTimeFlagLang", 0) == 0) {
    ng::Prefs::setInt("firstTimeFlagLang", 1);
    const int mapped = languageForSystem(ng::Platform::systemLanguage());
    if (mapped >= 0) ng::Prefs::setInt("selectedLanguage", mapped);
    selectedLanguageIndex = ng::Prefs::getInt("selectedLanguage", 0);
  }
  const int saved = ng::Prefs::getInt("selectedLanguage", 0);
  ng::logf("selectedLanguage : index : {} Language : {}", saved, languageName(selectedLanguageIndex));
  selectedLanguageIndex = saved;
  currentLanguage = saved;
  selected_language = static_cast<Lang>(saved);
  for (Holders& entry : SupportedLangImgHolders) {
    if (entry.Language == selected_language) getLocalImages(entry.ImageHolder);
    else entry = Holders{};
  }
  Local_RawImage_Textures.clear();
  // The holder fills allTextures in its onWake, which must have run during the instantiation above
  // for this copy to contain the pictures.
  if (LanguageImageHolder* h = LocalImageHolder.get()) Local_RawImage_Textures = h->allTextures;
}

// Creates the holder under this manager's transform. With a missing template it only logs; if no
// holder was set before, the texture list stays empty and raw images keep their authored texture.
void LocalizationManager::getLocalImages(const std::shared_ptr<ng::Template>& LocalTextureHolder) {
  if (!LocalTextureHolder) {
    ng::log("Texture Holder Missing!");
    return;
  }
  ng::SceneObject* copy = ng::instantiate(LocalTextureHolder, &transform());
  if (!copy) return;
  LocalImageHolder = copy->getComponent<LanguageImageHolder>();
}

// A key outside the list gives null, which LocaliseImage takes as a sign to leave the authored
// sprite alone.
std::shared_ptr<ng::Texture> LocalizationManager::LocalImage(int key) const {
  if (key < 0 || key >= static_cast<int>(Local_Image_Sprites.size())) return nullptr;
  return Local_Image_Sprites[static_cast<size_t>(key)];
}

std::shared_ptr<ng::Texture> LocalizationManager::LocalRawImage(int key) const {
  if (key < 0 || key >= static_cast<int>(Local_RawImage_Textures.size())) return nullptr;
  return Local_RawImage_Textures[static_cast<size_t>(key)];
}

void LocalizationManager::changeLanguage(int LanguageIndex) {
  // Choosing the current language again stops here, which avoids a needless scene reload.
  if (LanguageIndex == static_cast<int>(selected_language)) {
    ng::log("SameLang");
    return;
  }
  // Stored before the reload, because the next manager to wake reads its language from here.
  ng::Prefs::setInt("selectedLanguage", LanguageIndex);
  ng::engine().loadScene(0);
  ng::destroy(&object());
}

void LanguageImageHolder::onWake() {
  // The order is a contract: LocaliseRawImage uses its key as the position in this list, so
  // collect_2x is 2 and title is 17. The two reserved entries keep title at 17; inserting or
  // removing an entry shifts every key after it.
  allTextures = {level_complete, collect, collect_2x, enter_name_pallet, game_paused, languages_text, settings_text, you_earned_text, level_complete_bonus, level_failed_bonus, offline_earning, first_time_bonus, select_player, selected_player, select_player_bg, reserved_15, reserved_16, title};
}

void LocaliseImage::onFirstFrame() {
  ng::UiImage* image = getComponent<ng::UiImage>();
  LocalizationManager* m = LocalizationManager::instance.get();
  if (!image || !m) return;
  if (auto picture = m->LocalImage(static_cast<int>(key))) image->sprite = picture;
}

void LocaliseRawImage::onFirstFrame() {
  ng::RawImage* image = getComponent<ng::RawImage>();
  LocalizationManager* m = LocalizationManager::instance.get();
  // With no manager or no loaded textures, the authored texture stays.
  if (!image || !m || m->Local_RawImage_Textures.empty()) return;
  const int k = static_cast<int>(rawImageKey);
  if (k < 0 || k >= static_cast<int>(m->Local_RawImage_Textures.size())) return;
  // An in-range key is applied even if its slot is empty, unlike in LocaliseImage, where a null
  // picture is skipped.
  image->texture = m->LocalRawImage(k);
}

void SelectLanguageSwitch::onFirstFrame() { setOutline(ng::Prefs::getInt("selectedLanguage", 0)); }

// Accepts the eight indexes 0 to 7 and ignores the rest. The running manager is not told, so
// pictures change only when a manager next wakes and reads the stored index.
void SelectLanguageSwitch::ChooseLanguage(int LangIndex) {
  if (LangIndex < 0 || LangIndex > 7) return;
  ng::Prefs::setInt("selectedLanguage", LangIndex);
  setOutline(LangIndex);
}

// Position in outlineImages is the language index: 3 enables the fourth outline and disables the
// others. Empty slots are skipped, and an index beyond the list turns every outline off.
void SelectLanguageSwitch::setOutline(int selectedIndex) {
  for (size_t j = 0; j < outlineImages.size(); ++j)
    if (ng::UiImage* outline = outlineImages[j].get()) outline->setEnabled(static_cast<int>(j) == selectedIndex);
}
