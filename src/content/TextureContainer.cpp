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
