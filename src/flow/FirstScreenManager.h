#pragma once
// The level's main screen: the player's name, the play button (which also starts the race) and the
// settings button.
#include <string>

#include "platform/core/object.h"

namespace ng {
class InputField;
}

class FirstScreenManager : public ng::Component {
 public:
  static inline ng::Handle<FirstScreenManager> instance;
  // The level was restarted from its restart button.
  static inline bool restartFlag = false;

  std::string playerName;
  ng::Handle<ng::SceneObject> SettingsMenu;
  // The main screen's name field (the main-screen component's when not set here).
  ng::Handle<ng::InputField> playerNameField;

  void onPlayClicked();
  void onSettingsClicked(bool status);

  void onWake() override;
  void onFirstFrame() override;

 private:
  ng::InputField* nameField() const;
};
