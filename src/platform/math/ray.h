#pragma once
// A half-line: an origin and a unit direction.
#include "platform/math/vec.h"

namespace ng {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};

  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
  Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ng
