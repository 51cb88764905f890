#pragma once
// Axis-aligned rectangles: origin (x, y) at the minimum corner, with width and height.
#include <cmath>

#include "platform/math/vec.h"

namespace ng {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr Rect(Vec2 position, Vec2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect minMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  // A negative width or height still reads back as the true minimum and maximum.
  float xMin() const { return std::fmin(x, x + width); }
  float xMax() const { return std::fmax(x, x + width); }
  float yMin() const { return std::fmin(y, y + height); }
  float yMax() const { return std::fmax(y, y + height); }
  constexpr Vec2 position() const { return {x, y}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Minimum edges are inside, maximum edges are not, so tiled rects never both claim a point.
  bool contains(Vec2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace ng
