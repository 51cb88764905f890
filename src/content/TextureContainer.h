#pragma once
// Per-level data holder of the race levels: the race code reads the bike's flip height (and later the
// explosion textures) from the container that woke last.
#include "platform/core/object.h"

class TextureContainer : public ng::Component {
 public:
  // Not cleared when its scene unloads: the last container that woke stays published.
  static inline ng::Handle<TextureContainer> instance;

  float _heightForFlips = 10.0f;

  void onWake() override;
};
