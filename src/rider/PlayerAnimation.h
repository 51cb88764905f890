#pragma once
// The rider's one-off celebration on a boss level: "Take 001" with particles, once until the level content
// clears `only_Once`. The particles go out 1.5 s later, and with them the knocked-off-opponent flag.
#include "platform/core/object.h"

namespace ng {
class Animation;
}

class PlayerAnimation : public ng::Component {
 public:
  static inline bool only_Once = false;

  ng::Handle<ng::SceneObject> animObject;
  ng::Handle<ng::Animation> anim;
  ng::Handle<ng::SceneObject> particles;
  bool particlesStatus = false;
  float count = 0;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Routine deadAfterSomeTime();
};
