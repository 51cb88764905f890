/*
 * Publishes the texture holder on wake and resolves an opponent's debris texture from a character
 * number counted from 1 and a texture index counted from 0.
 */
#include "content/TextureContainer.h"

#include "platform/core/registry.h"
#include "platform/render/texture.h"

NG_STRUCT(OppBlastTexure) { s.field("blastTexture", &OppBlastTexure::blastTexture); }

NG_COMPONENT(TextureContainer) {
  t.field("oppBlastTexure", &TextureContainer::oppBlastTexure);
  t.field("_heightForFlips", &TextureContainer::_heightForFlips);
  t.field("playerBlastTexture_1", &TextureContainer::playerBlastTexture_1);
  t.field("playerBlastTexture_2", &TextureContainer::playerBlastTexture_2);
}

void TextureContainer::onWake() { instance = this; }

std::shared_ptr<ng::Texture> TextureContainer::blastTextureFor(int characterNum, int k) const {
  // Character 1 reads record 0, so zero and negative values are refused before the cast to size_t
  // could turn them into huge indexes.
  if (characterNum < 1 || static_cast<size_t>(characterNum) > oppBlastTexure.size() || k < 0) return nullptr;
  const auto& list = oppBlastTexure[static_cast<size_t>(characterNum - 1)].blastTexture;
  if (list.size() < 2 || static_cast<size_t>(k) >= list.size()) return nullptr;
  return list[static_cast<size_t>(k)];
}
