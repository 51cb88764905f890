#pragma once
// Per-level data holder of the race levels: the race code reads the bike's flip height and the
// explosion textures from the container that woke last.
#include <memory>

#include "platform/core/object.h"

namespace ng {
class Texture;
}

class TextureContainer : public ng::Component {
 public:
  // Not cleared when its scene unloads: the last container that woke stays published.
  static inline ng::Handle<TextureContainer> instance;

  float _heightForFlips = 10.0f;
  // The crash blast's two textures; the blast keeps its own look while the first is unset.
  std::shared_ptr<ng::Texture> playerBlastTexture_1, playerBlastTexture_2;

  void onWake() override;
};
