#include "platform/ui/image_fill.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace ng {
namespace {

constexpr float kEps = 1e-6f;

void addQuad(FillGeometry& g, Vec2 lo, Vec2 hi) {
  auto base = static_cast<uint32_t>(g.points.size());
  g.points.insert(g.points.end(), {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Direction at an angle, with the axis directions exact so that a ray along an edge stays on it.
Vec2 direction(float degrees) {
  float r = degrees * mathf::DEG2RAD;
  float c = std::cos(r), s = std::sin(r);
  if (std::fabs(c) < kEps) c = 0.0f;
  if (std::fabs(s) < kEps) s = 0.0f;
  return {c, s};
}

// Where the ray from c (inside or on the edge of the unit square) leaves the square.
Vec2 exitPoint(Vec2 c, Vec2 d) {
  float t = mathf::INF;
  for (int axis = 0; axis < 2; ++axis) {
    float dc = d[axis];
    if (dc == 0.0f) continue;
    float hit = ((dc > 0.0f ? 1.0f : 0.0f) - c[axis]) / dc;
    if (hit > kEps) t = std::fmin(t, hit);
  }
  if (t == mathf::INF) return c;
  return {mathf::clamp01(c.x + d.x * t), mathf::clamp01(c.y + d.y * t)};
}

// Angle of p seen from c, unwrapped into [lo, lo + 360).
float angleFrom(Vec2 c, Vec2 p, float lo) {
  float a = std::atan2(p.y - c.y, p.x - c.x) * mathf::RAD2DEG;
  while (a < lo) a += 360.0f;
  while (a >= lo + 360.0f) a -= 360.0f;
  return a;
}

// The part of the unit square between the angles lo and hi (degrees, counter-clockwise, hi - lo <= 360)
// seen from c, as a fan around c: star-shaped from c even past 180 degrees, so a fan is always valid.
void addSector(FillGeometry& g, Vec2 c, float lo, float hi) {
  if (hi - lo <= kEps) return;
  std::vector<Vec2> rim;
  rim.push_back(exitPoint(c, direction(lo)));
  // Corners the sweep passes, in sweep order; a corner at the centre has no direction and is skipped.
  std::vector<std::pair<float, Vec2>> corners;
  for (Vec2 k : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    if ((k - c).sqrLength() < kEps) continue;
    float a = angleFrom(c, k, lo);
    if (a > lo + 1e-3f && a < hi - 1e-3f) corners.emplace_back(a, k);
  }
  std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& k : corners) rim.push_back(k.second);
  rim.push_back(exitPoint(c, direction(hi)));

  auto centre = static_cast<uint32_t>(g.points.size());
  g.points.push_back(c);
  for (Vec2 p : rim) g.points.push_back(p);
  for (uint32_t i = 0; i + 1 < rim.size(); ++i) {
    g.indices.insert(g.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
  }
}

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

FillGeometry buildFill(const FillSettings& fill) {
  FillGeometry g;
  float amount = mathf::clamp01(fill.amount);
  if (amount <= 0.0f) return g;
  int origin = fill.origin;
  switch (fill.method) {
    case FillMethod::Horizontal:
      if (origin == 1) addQuad(g, {1.0f - amount, 0.0f}, {1.0f, 1.0f});
      else addQuad(g, {0.0f, 0.0f}, {amount, 1.0f});
      return g;
    case FillMethod::Vertical:
      if (origin == 1) addQuad(g, {0.0f, 1.0f - amount}, {1.0f, 1.0f});
      else addQuad(g, {0.0f, 0.0f}, {1.0f, amount});
      return g;
    default:
      break;
  }
  if (amount >= 1.0f) {
    addQuad(g, {0, 0}, {1, 1});
    return g;
  }

  // Each radial fill is a centre, the span it sweeps and the angle where a clockwise sweep starts.
  Vec2 centre;
  float sweep = 360.0f;
  float cwStart = 0.0f;
  origin = std::clamp(origin, 0, 3);
  if (fill.method == FillMethod::Radial90) {
    static const Vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float kStart[4] = {90.0f, 0.0f, -90.0f, 180.0f};
    centre = kCorner[origin];
    sweep = 90.0f;
    cwStart = kStart[origin];
  } else if (fill.method == FillMethod::Radial180) {
    static const Vec2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float kStart[4] = {180.0f, 90.0f, 0.0f, -90.0f};
    centre = kEdge[origin];
    sweep = 180.0f;
    cwStart = kStart[origin];
  } else {
    static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    centre = {0.5f, 0.5f};
    sweep = 360.0f;
    cwStart = kStart[origin];
  }
  // Angles grow counter-clockwise, so a clockwise sweep covers [start - span, start].
  float span = sweep * amount;
  if (fill.clockwise) addSector(g, centre, cwStart - span, cwStart);
  else addSector(g, centre, cwStart - sweep, cwStart - sweep + span);
  return g;
}

float FillGeometry::area() const {
  float total = 0.0f;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
    total += std::fabs(cross(b - a, c - a)) * 0.5f;
  }
  return total;
}

bool FillGeometry::covers(Vec2 p) const {
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
    // A sliver would claim every point on its line.
    if (std::fabs(cross(b - a, c - a)) < kEps) continue;
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    bool hasNeg = d1 < -kEps || d2 < -kEps || d3 < -kEps;
    bool hasPos = d1 > kEps || d2 > kEps || d3 > kEps;
    if (!(hasNeg && hasPos)) return true;
  }
  return false;
}

}  // namespace ng
