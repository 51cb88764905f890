#pragma once
// Per-level data holder of the race levels: the race code reads the bike's flip height and the
// explosion textures from the container that woke last.
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace ng {
class Texture;
}

// The two debris textures of one opponent, by character number.
struct OppBlastTexure {
  std::vector<std::shared_ptr<ng::Texture>> blastTexture;
};

class TextureContainer : public ng::Component {
 public:
  // Not cleared when its scene unloads: the last container that woke stays published.
  static inline ng::Handle<TextureContainer> instance;

  float _heightForFlips = 10.0f;
  // The crash blast's two textures; the blast keeps its own look while the first is unset.
  std::shared_ptr<ng::Texture> playerBlastTexture_1, playerBlastTexture_2;

  std::vector<OppBlastTexure> oppBlastTexure;

  // Debris texture k (0 or 1) of the opponent with this character number; nullptr when there is no record
  // for it or the record holds fewer than two textures, and then the debris keeps its own.
  std::shared_ptr<ng::Texture> blastTextureFor(int characterNum, int k) const;

  void onWake() override;
};
