/*
 * Holds compile-time counts, volumes and scene names next to one per-object flag, which is the
 * only value an instance carries itself.
 */
#pragma once
// Constants kept from an older layout of the game; nothing reads them.
#include <string_view>

#include "platform/core/object.h"

class ConstantVariables : public ng::Component {
 public:
  static constexpr int totalLevels_Constant = 30;
  static constexpr int themeIncrementConstant = 2;
  static constexpr float audioMusicVolume_Constant = 0.99f;
  static constexpr float audioDriftFXVolume_Constant = 0.15f;
  static constexpr float audioSoundFXVolume_Constant = 1.0f;
  // The views point at string literals, which live for the whole run, so nothing has to own them.
  static constexpr std::string_view LevelScene_Name = "Levels";
  static constexpr std::string_view MainScene_Name = "MainScreen";
  static constexpr std::string_view EndlessScene_Name = "Drift_Endless_2";
  static constexpr std::string_view MissionScene_NamePrefix = "Drift_Mission_";
  static constexpr std::string_view Gameplay_Essentials_Scene_Name = "Gameplay_Essentials";
  static constexpr std::string_view PlayerSelectionScene_Name = "PlayerSelection";

  bool allLevelsUnlocked = false;
};
