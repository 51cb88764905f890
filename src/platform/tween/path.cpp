/*
 * Builds a curve through the given points and finds the point at a given share of its length. The
 * constructor samples each segment and records the running length; pointAt searches that table for
 * the distance wanted and turns the table position back into a segment and a local parameter for
 * segmentPoint.
 */
#include "platform/tween/path.h"

#include <algorithm>

namespace ng {
namespace {
constexpr int kSamples = 24;
}

TweenPath::TweenPath(std::vector<Vec3> points) : points_(std::move(points)) {
  if (points_.size() < 2) return;
  int segments = static_cast<int>(points_.size()) - 1;
  table_.reserve(static_cast<size_t>(segments * kSamples + 1));
  table_.push_back(0.0f);
  Vec3 prev = points_.front();
  float total = 0.0f;
  for (int s = 0; s < segments; ++s) {
    for (int i = 1; i <= kSamples; ++i) {
      Vec3 p = segmentPoint(s, static_cast<float>(i) / kSamples);
      total += distance(prev, p);
      table_.push_back(total);
      prev = p;
    }
  }
  length_ = total;
}

Vec3 TweenPath::segmentPoint(int segment, float s) const {
  int n = static_cast<int>(points_.size());
  const Vec3& p1 = points_[static_cast<size_t>(segment)];
  const Vec3& p2 = points_[static_cast<size_t>(segment + 1)];
  // The end segments lack an outer neighbour, so one is mirrored in a straight line.
  Vec3 p0 = segment > 0 ? points_[static_cast<size_t>(segment - 1)] : p1 + (p1 - p2);
  Vec3 p3 = segment + 2 < n ? points_[static_cast<size_t>(segment + 2)] : p2 + (p2 - p1);
  float s2 = s * s;
  float s3 = s2 * s;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

Vec3 TweenPath::pointAt(float fraction) const {
  if (points_.empty()) return Vec3{};
  if (points_.size() < 2 || length_ <= 0.0f) return points_.front();
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction >= 1.0f) return points_.back();
  float d = fraction * length_;
  // The table starts at 0 and d is not negative, so the first larger entry is at index 1 or later
  // and lo exists.
  auto it = std::upper_bound(table_.begin(), table_.end(), d);
  size_t hi = static_cast<size_t>(it - table_.begin());
  if (hi >= table_.size()) return points_.back();
  size_t lo = hi - 1;
  float span = table_[hi] - table_[lo];
  float local = span > 0.0f ? (d - table_[lo]) / span : 0.0f;
  float sampleIndex = static_cast<float>(lo) + local;
  // Position 30.5 with 24 samples is segment 1, s = 6.5 / 24.
  int segment = std::min(static_cast<int>(sampleIndex / kSamples), static_cast<int>(points_.size()) - 2);
  float s = (sampleIndex - static_cast<float>(segment * kSamples)) / kSamples;
  return segmentPoint(segment, s);
}

}  // namespace ng
