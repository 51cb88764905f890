#pragma once
// Keyframed float curves: cubic Hermite between keys, with what happens before the first key and after
// the last one chosen per curve. Clips, tween shapes and authored response curves all use them.
#include <limits>
#include <vector>

namespace ng {

// How a curve reads outside its keys: hold the end value, repeat, or run back and forth.
enum class CurveWrap { clamp, loop, pingPong };

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes in value per second on either side of the key. An infinite slope makes a step: the curve
  // holds the previous key's value up to this key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

inline constexpr float kStepTangent = std::numeric_limits<float>::infinity();

class AnimCurve {
 public:
  AnimCurve() = default;
  explicit AnimCurve(std::vector<Keyframe> keys);

  // A straight line between two keys (tangents equal to the slope) and a flat curve.
  static AnimCurve linear(float t0, float v0, float t1, float v1);
  static AnimCurve constant(float t0, float t1, float value);

  // Inserts in time order; a key at the time of an existing one replaces it. Returns its index.
  int addKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int keyCount() const { return static_cast<int>(keys_.size()); }

  // Sets both tangents of key i from its neighbours (the slope through them; flat at the ends).
  void smoothTangents(int i);
  // Sets the tangents of every key to the slopes of the straight segments around it.
  void linearTangents();

  CurveWrap preWrap = CurveWrap::clamp;
  CurveWrap postWrap = CurveWrap::clamp;

  // No keys: 0. One key: its value everywhere.
  float evaluate(float time) const;
  float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  float evaluateInside(float time) const;
  std::vector<Keyframe> keys_;
};

}  // namespace ng
