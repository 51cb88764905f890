#pragma once
// Image effects on a camera's object: each one, while enabled, changes the whole picture that camera
// draws. Several run in the order of the components on the object.
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {

// Fades colours towards their brightness.
class GrayscaleEffect : public Component {
 public:
  float amount = 1.0f;  // 0 no change, 1 fully grey
};

// Darkens the edges; chromatic aberration splits red and blue towards the edges.
class VignetteEffect : public Component {
 public:
  float intensity = 0.6f;
  float smoothness = 0.5f;
  float chromaticAberration = 0.0f;
};

// Tints the picture, then fades it to black and white by `blend` (0 colour, 1 black and white).
class ColorFilterEffect : public Component {
 public:
  Color tint = Color::white();
  float blend = 0.0f;
};

}  // namespace ng
