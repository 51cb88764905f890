/*
 * Registers the settings of the three image effects under the names used to reach them; the
 * classes hold plain values and draw nothing themselves.
 */
#include "platform/render/image_effects.h"

#include "platform/core/registry.h"

namespace ng {

NG_COMPONENT(GrayscaleEffect) { t.field("amount", &GrayscaleEffect::amount); }

NG_COMPONENT(VignetteEffect) {
  t.field("intensity", &VignetteEffect::intensity);
  t.field("smoothness", &VignetteEffect::smoothness);
  t.field("chromaticAberration", &VignetteEffect::chromaticAberration);
}

NG_COMPONENT(ColorFilterEffect) {
  t.field("tint", &ColorFilterEffect::tint);
  t.field("blend", &ColorFilterEffect::blend);
}

}  // namespace ng
