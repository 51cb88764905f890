#pragma once
// A smooth curve through a list of points (Catmull-Rom, ends extended straight), walked by arc length
// so that a path tween moves at an even speed and "speed" means units per second.
#include <vector>

#include "platform/math/vec.h"

namespace ng {

class TweenPath {
 public:
  TweenPath() = default;
  // Fewer than two points make an empty path: length 0, every point the first (or zero).
  explicit TweenPath(std::vector<Vec3> points);

  float length() const { return length_; }
  const std::vector<Vec3>& points() const { return points_; }
  // The point at this share of the length, 0..1 (clamped).
  Vec3 pointAt(float fraction) const;

 private:
  Vec3 segmentPoint(int segment, float s) const;

  std::vector<Vec3> points_;
  // Cumulative arc length at every sample, kSamples per segment plus the start.
  std::vector<float> table_;
  float length_ = 0.0f;
};

}  // namespace ng
