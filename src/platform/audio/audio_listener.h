#pragma once
// The ears of the game, usually on the main camera: its transform places the listener. Only one listener
// hears at a time; with none enabled the game is silent (which is how the sound switch mutes everything).
#include "platform/core/object.h"

namespace ng {

class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace ng
