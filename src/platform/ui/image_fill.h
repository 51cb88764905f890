#pragma once
// Geometry of a partly filled image (meters, cooldown dials): the part of the unit square that a fill
// amount uncovers, as triangles. Positions are in the unit square (0,0 bottom-left, 1,1 top-right), so
// the caller maps them onto the drawn rectangle and onto the sprite's uv rectangle with the same affine
// map; radial fills therefore split by the rectangle's diagonals whatever its aspect.
#include <cstdint>
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace ng {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Fill origins, by method (the int value is what scene files hold):
//   Horizontal: 0 Left, 1 Right.            Vertical: 0 Bottom, 1 Top.
//   Radial90:   0 BottomLeft, 1 TopLeft, 2 TopRight, 3 BottomRight (the corner the fan turns around).
//   Radial180:  0 Bottom, 1 Left, 2 Top, 3 Right (the edge whose midpoint the fan turns around).
//   Radial360:  0 Bottom, 1 Right, 2 Top, 3 Left (the direction from the centre where the sweep starts).
// Radial fills sweep clockwise (on screen, y up) from their start edge unless clockwise is false; the
// counter-clockwise sweep of Radial90 and Radial180 starts from the opposite edge.
struct FillSettings {
  FillMethod method = FillMethod::Radial360;
  int origin = 0;
  float amount = 1.0f;
  bool clockwise = true;
};

struct FillGeometry {
  std::vector<Vec2> points;  // unit-square positions
  std::vector<uint32_t> indices;  // triangles into points

  // Total area of the triangles (a unit square is 1).
  float area() const;
  // Whether p lies inside one of the triangles (edges count as inside).
  bool covers(Vec2 p) const;
};

FillGeometry buildFill(const FillSettings& fill);

// Where the unit square's point p lands in r.
inline Vec2 mapUnit(const Rect& r, Vec2 p) { return {r.x + r.width * p.x, r.y + r.height * p.y}; }

}  // namespace ng
