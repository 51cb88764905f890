#pragma once
// An axis-aligned box: centre and half extents.
#include "platform/math/vec.h"

namespace ng {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

}  // namespace ng
