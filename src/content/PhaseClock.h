#pragma once
// Helpers shared by the level hazards and their triggers.
//
//   PhaseClock         the clock of one phase: interpolate while its duration runs, then snap
//   MissingReferences  one log line per component and field when an authored reference is missing
//   arcToward          the end rotation of a turn that must go a given way round when both ways are equal
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/math/quat.h"

namespace content {

// One phase of a hazard's timetable. It notes the game clock when it is made; every frame step() gives
// the share of the duration that has passed, until the duration has passed and the phase snaps.
class PhaseClock {
 public:
  explicit PhaseClock(float duration) : start_(ng::Time::timeAsDouble()), duration_(duration) {}
  // The elapsed share while the phase runs; false once the duration has passed.
  bool step(float& share) const {
    const double elapsed = ng::Time::timeAsDouble() - start_;
    if (!(elapsed < duration_)) return false;
    share = static_cast<float>(elapsed / duration_);
    return true;
  }
  double elapsed() const { return ng::Time::timeAsDouble() - start_; }

 private:
  double start_;
  float duration_;
};

// Guards a chain of phases that could take no time at all (every duration and hold 0): a whole cycle
// that has not waited a single frame waits one, so the game never spins inside one frame.
class CycleGuard {
 public:
  CycleGuard() : frame_(ng::Time::frameCount()) {}
  // True when the cycle that just ended began in this same frame; resets for the next cycle.
  bool sameFrame() {
    const uint64_t now = ng::Time::frameCount();
    const bool same = now == frame_;
    frame_ = now;
    return same;
  }

 private:
  uint64_t frame_;
};

// Remembers which missing references a component has already reported, so a step that is skipped every
// frame says so once.
class MissingReferences {
 public:
  // True (and one log line the first time) when the reference is missing.
  bool missing(bool present, const ng::Component& owner, std::string_view type, std::string_view field) {
    if (present) return false;
    for (const std::string& f : reported_)
      if (f == field) return true;
    reported_.emplace_back(field);
    ng::logf("{} on '{}': '{}' is not set, the step is skipped", type, owner.object().name(), field);
    return true;
  }

 private:
  std::vector<std::string> reported_;
};

// The rotation to blend toward when turning from `from` to `to` about the world vertical: the shorter
// arc, except when both arcs are (about) equally long, where `sense` (+1 or -1, the sign of the yaw
// change) picks the way round.
inline ng::Quat arcToward(ng::Quat from, ng::Quat to, float sense) {
  const ng::Quat r = to * ng::inverse(from);
  ng::Quat target = to;
  if (std::abs(r.w) < 1e-3f) {
    if (sense != 0.0f && (r.y < 0.0f) != (sense < 0.0f)) target = ng::Quat{-to.x, -to.y, -to.z, -to.w};
  } else if (r.w < 0.0f) {
    target = ng::Quat{-to.x, -to.y, -to.z, -to.w};
  }
  return target;
}

// Normalised linear blend from a to b as given (no sign flip), the factor clamped to [0, 1].
inline ng::Quat blendAsGiven(ng::Quat a, ng::Quat b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  ng::Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (n < 1e-8f) return b;
  return ng::Quat{q.x / n, q.y / n, q.z / n, q.w / n};
}

}  // namespace content
