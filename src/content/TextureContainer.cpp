#include "content/TextureContainer.h"

#include "platform/core/registry.h"

NG_COMPONENT(TextureContainer) { t.field("_heightForFlips", &TextureContainer::_heightForFlips); }

void TextureContainer::onWake() { instance = this; }
