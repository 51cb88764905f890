/*
 * A small value type with component-wise arithmetic, usable in constant expressions except for the
 * two lerps. The operators treat alpha like the other channels and clamp nothing, so results may
 * leave 0..1. Blending is built from those operators, and lerp limits only its t.
 */
#pragma once
// Colours as four floats, nominally 0..1 (brighter values are allowed for lighting).
#include <string>

#include "platform/math/mathf.h"
#include "platform/math/vec.h"

namespace ng {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Slightly warmer than the pure {1, 1, 0}.
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  // Transparent black, so blending from it also darkens the colour channels.
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // From 0..255 channels, as colour pickers and hex codes give them.
  static constexpr Color fromBytes(int r, int g, int b, int a = 255) {
    // Dividing by a float avoids integer division: 51 gives 0.2 rather than 0. Values outside
    // 0..255 are not clamped.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Vec4 toVec4() const { return {r, g, b, a}; }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Component-wise, as a tint.
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Scales alpha as well; follow with withAlpha to keep the old opacity.
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return x * s; }
constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
// Exact float comparison, so colours that differ only by rounding are unequal.
constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

// Runs past the ends when t is outside 0..1: from 0.2 to 0.6, t = 0.5 gives 0.4 and t = 2 gives
// 1.0.
inline Color lerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
inline Color lerp(Color x, Color y, float t) { return lerpUnclamped(x, y, mathf::clamp01(t)); }

// "(r, g, b, a)" with two decimals, for log lines.
std::string toString(Color c);

}  // namespace ng
