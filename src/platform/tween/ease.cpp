/*
 * Turns a progress value from 0 to 1 into an eased value, and translates ease types to and from
 * authored names and integers. evaluate scales the result of apply between two ends; apply clamps
 * the progress and picks one formula by type, leaning on small helpers for the power and bounce
 * families. The name table and the enumerators share one numbering, which lets name and tryByName
 * cast between index and type. No state is kept between calls.
 */
#include "platform/tween/ease.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/core/log.h"

namespace ng::ease {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Indexed by the integer value of EaseType, so the entries must stand in the order of the
// enumerators: index 21 is "linear" in both.
constexpr std::array<const char*, kEaseTypeCount> kNames = {
    "easeInQuad",   "easeOutQuad",   "easeInOutQuad",   "easeInCubic",   "easeOutCubic",
    "easeInOutCubic", "easeInQuart", "easeOutQuart",    "easeInOutQuart", "easeInQuint",
    "easeOutQuint", "easeInOutQuint", "easeInSine",     "easeOutSine",   "easeInOutSine",
    "easeInExpo",   "easeOutExpo",   "easeInOutExpo",   "easeInCirc",    "easeOutCirc",
    "easeInOutCirc", "linear",       "spring",          "easeInBounce",  "easeOutBounce",
    "easeInOutBounce", "easeInBack", "easeOutBack",     "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch",
};

// Four parabolas that meet at height 1, because n is d squared: the first reaches 1 at t = 1/2.75,
// and the later ones dip to 0.75, 0.9375 and 0.984375 before the last returns to 1 at t = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float powi(float x, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// The polynomial families differ only in their power.
float polyIn(float t, int n) { return powi(t, n); }
float polyOut(float t, int n) { return 1.0f - powi(1.0f - t, n); }
// The halves meet at 0.5: for n = 2, t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.5 enters the
// second branch as 1 - 1 * 0.5.
float polyInOut(float t, int n) {
  if (t < 0.5f) return powi(2.0f, n - 1) * powi(t, n);
  return 1.0f - powi(-2.0f * t + 2.0f, n) * 0.5f;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is not defined for negative char values, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

float punchCurve(float t) {
  // The sine is not at zero when t reaches 1, so both ends are set by hand. Inside, t = 0.075 is a
  // quarter period and gives about 0.59.
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  constexpr float period = 0.3f;
  return std::pow(2.0f, -10.0f * t) * std::sin(t * 2.0f * kPi / period);
}

float apply(EaseType type, float t) {
  // The negated comparison also turns NaN into 0.
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  switch (type) {
    case EaseType::easeInQuad: return polyIn(t, 2);
    case EaseType::easeOutQuad: return polyOut(t, 2);
    case EaseType::easeInOutQuad: return polyInOut(t, 2);
    case EaseType::easeInCubic: return polyIn(t, 3);
    case EaseType::easeOutCubic: return polyOut(t, 3);
    case EaseType::easeInOutCubic: return polyInOut(t, 3);
    case EaseType::easeInQuart: return polyIn(t, 4);
    case EaseType::easeOutQuart: return polyOut(t, 4);
    case EaseType::easeInOutQuart: return polyInOut(t, 4);
    case EaseType::easeInQuint: return polyIn(t, 5);
    case EaseType::easeOutQuint: return polyOut(t, 5);
    case EaseType::easeInOutQuint: return polyInOut(t, 5);
    // Sine and cosine of a rounded pi can miss the exact end value, so t = 1 is answered directly.
    case EaseType::easeInSine: return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kPi * 0.5f);
    case EaseType::easeOutSine: return t >= 1.0f ? 1.0f : std::sin(t * kPi * 0.5f);
    case EaseType::easeInOutSine: return t >= 1.0f ? 1.0f : -(std::cos(kPi * t) - 1.0f) * 0.5f;
    // The raw power is 2^-10 at t = 0, not 0, so the ends are returned directly here and in the
    // other exponential curves where needed.
    case EaseType::easeInExpo: return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::pow(2.0f, 10.0f * t - 10.0f));
    case EaseType::easeOutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case EaseType::easeInOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case EaseType::easeInCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case EaseType::easeOutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case EaseType::easeInOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - powi(-2.0f * t + 2.0f, 2)) + 1.0f) * 0.5f;
    case EaseType::linear: return t;
    case EaseType::spring: {
      // Overshoots a little, settles, and lands exactly on 1: the (1 - t) factors vanish at the end.
      float u = 1.0f - t;
      return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) * (1.0f + 1.2f * u);
    }
    case EaseType::easeInBounce: return 1.0f - outBounce(1.0f - t);
    case EaseType::easeOutBounce: return outBounce(t);
    case EaseType::easeInOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
    // Dips to about -0.1 near t = 0.42 before rising to 1.
    case EaseType::easeInBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case EaseType::easeOutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case EaseType::easeInOutBack:
      if (t < 0.5f) return (4.0f * t * t * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) * 0.5f;
      return (powi(2.0f * t - 2.0f, 2) * ((kBackInOut + 1.0f) * (2.0f * t - 2.0f) + kBackInOut) + 2.0f) * 0.5f;
    case EaseType::easeInElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case EaseType::easeOutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case EaseType::easeInOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // At t = 0.5 this is -1, so both halves give 0.5 and join.
      float s = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) * 0.5f
                      : std::pow(2.0f, -20.0f * t + 10.0f) * s * 0.5f + 1.0f;
    }
    case EaseType::punch: return punchCurve(t);
  }
  // Reached only by a number cast to EaseType that matches no enumerator; it then behaves as
  // linear.
  return t;
}

// Curves that leave 0..1 carry the result past start or end, and punch is back at start when t =
// 1.
float evaluate(EaseType type, float start, float end, float t) { return start + (end - start) * apply(type, t); }

// Leaves out alone when no name matches.
bool tryByName(std::string_view text, EaseType& out) {
  for (int i = 0; i < kEaseTypeCount; ++i) {
    if (equalsIgnoreCase(text, kNames[static_cast<size_t>(i)])) {
      out = static_cast<EaseType>(i);
      return true;
    }
  }
  return false;
}

EaseType byName(std::string_view text, std::string_view context) {
  EaseType e = EaseType::linear;
  if (!tryByName(text, e)) {
    logf("{}: unknown ease type \"{}\", using linear", context, text);
    return EaseType::linear;
  }
  return e;
}

const char* name(EaseType type) {
  int i = static_cast<int>(type);
  if (i < 0 || i >= kEaseTypeCount) return "linear";
  return kNames[static_cast<size_t>(i)];
}

EaseType fromIndex(int index, std::string_view context) {
  if (index < 0 || index >= kEaseTypeCount) {
    logf("{}: ease index {} is out of range 0..{}, using linear", context, index, kEaseTypeCount - 1);
    return EaseType::linear;
  }
  return static_cast<EaseType>(index);
}

}  // namespace ng::ease
