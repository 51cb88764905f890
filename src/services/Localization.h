#pragma once
// Interface wording is pictures, in eight languages. The persistent LocalizationManager settles the
// language when it wakes (the saved choice, or on the very first run the system language), copies that
// language's picture set and hands pictures out by key; LocaliseImage and LocaliseRawImage ask it once,
// before their first frame. The language screen's SelectLanguageSwitch saves a new choice, which the
// next manager to wake takes up.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {
class Template;
class Texture;
class UiImage;
}  // namespace ng

class LanguageImageHolder;

class LocalizationManager : public ng::Component {
 public:
  // Set 4 is the German pictures; the name stays as the saved values know it.
  enum class Supported_Languages { English = 0, Arabic = 1, Chinese = 2, French = 3, Dutch = 4, Italian = 5, Japanese = 6, Spanish = 7 };
  enum class Image_keys {
    level_complete = 0, collect = 1, collect_2x = 2, enter_name_pallet = 3, game_paused = 4, languages_text = 5,
    settings_text = 6, you_earned_text = 7, level_complete_bonus = 8, level_failed_bonus = 9, offline_earning = 10,
    first_time_bonus = 11, select_player = 12, selected_player = 13, select_player_bg = 14, title = 17
  };
  struct Language_Image_Holders {
    Supported_Languages Language = Supported_Languages::English;
    std::shared_ptr<ng::Template> ImageHolder;
  };

  static inline ng::Handle<LocalizationManager> instance;
  Supported_Languages selected_language = Supported_Languages::English;
  std::vector<Language_Image_Holders> SupportedLangImgHolders;
  std::vector<std::shared_ptr<ng::Texture>> Local_Image_Sprites;
  std::vector<std::shared_ptr<ng::Texture>> Local_RawImage_Textures;
  int selectedLanguageIndex = 0;
  int currentLanguage = 0;
  ng::Handle<LanguageImageHolder> LocalImageHolder;

  void onWake() override;

  std::shared_ptr<ng::Texture> LocalImage(int key) const;
  std::shared_ptr<ng::Texture> LocalRawImage(int key) const;
  void changeLanguage(int LanguageIndex);
  void getLocalImages(const std::shared_ptr<ng::Template>& LocalTextureHolder);

  // The set for a system language code ("en", "de", ...); -1 when the code is not one of the eight.
  static int languageForSystem(const std::string& code);
  static const char* languageName(int index);
};

class LanguageImageHolder : public ng::Component {
 public:
  static constexpr int kKeyCount = 18;
  // One picture per key, in key order; keys 15 and 16 are reserved and stay empty.
  std::shared_ptr<ng::Texture> level_complete;
  std::shared_ptr<ng::Texture> collect;
  std::shared_ptr<ng::Texture> collect_2x;
  std::shared_ptr<ng::Texture> enter_name_pallet;
  std::shared_ptr<ng::Texture> game_paused;
  std::shared_ptr<ng::Texture> languages_text;
  std::shared_ptr<ng::Texture> settings_text;
  std::shared_ptr<ng::Texture> you_earned_text;
  std::shared_ptr<ng::Texture> level_complete_bonus;
  std::shared_ptr<ng::Texture> level_failed_bonus;
  std::shared_ptr<ng::Texture> offline_earning;
  std::shared_ptr<ng::Texture> first_time_bonus;
  std::shared_ptr<ng::Texture> select_player;
  std::shared_ptr<ng::Texture> selected_player;
  std::shared_ptr<ng::Texture> select_player_bg;
  std::shared_ptr<ng::Texture> reserved_15, reserved_16;
  std::shared_ptr<ng::Texture> title;
  // Filled when the holder wakes, so that the index equals the key.
  std::vector<std::shared_ptr<ng::Texture>> allTextures;

  void onWake() override;
};

class LocaliseImage : public ng::Component {
 public:
  LocalizationManager::Image_keys key = LocalizationManager::Image_keys::level_complete;
  void onFirstFrame() override;
};

class LocaliseRawImage : public ng::Component {
 public:
  LocalizationManager::Image_keys rawImageKey = LocalizationManager::Image_keys::level_complete;
  void onFirstFrame() override;
};

// Marks nothing; it may sit on any object.
class LocaliseText : public ng::Component {};

class SelectLanguageSwitch : public ng::Component {
 public:
  std::vector<ng::Handle<ng::UiImage>> outlineImages;
  void onFirstFrame() override;
  void ChooseLanguage(int LangIndex);
  void setOutline(int selectedIndex);
};
