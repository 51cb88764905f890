#pragma once
// The older "SOUND" switch: a saved "ON"/"OFF" mirrored into isSoundOn, which gates the button click and
// the main camera's sound listener (SoundManagerN). Any saved value other than "OFF" counts as on.
#include <string>

#include "platform/core/object.h"

namespace ng {
class Text;
}

class SoundSetting : public ng::Component {
 public:
  static inline bool isSoundOn = true;

  ng::Handle<ng::SceneObject> upgrade;
  ng::Handle<ng::SceneObject> soundsGroup;
  ng::Handle<ng::SceneObject> onText;
  ng::Handle<ng::Text> txt;
  std::string str;

  void onWake() override;
  void onFirstFrame() override;

  // From the switch button (true): flip, show and save. From waking (false): show the saved state.
  void setSound(bool isButtonClicked);
  void settingSound() { setButtons(false); }
  void backToPlay() { setButtons(true); }

 private:
  void setButtons(bool status);
  void showLabel();
};

// Keeps the main camera's sound listener in step with SoundSetting::isSoundOn, every frame, in every
// scene from the first one on.
class SoundManagerN : public ng::Component {
 public:
  static inline bool isCreatedd = false;
  void onWake() override;
  void onFrame() override;
};
