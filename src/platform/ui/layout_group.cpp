/*
 * Computes positions and sizes for a parent's active children and writes them into their
 * RectTransforms. Both arrangements collect the children, subtract the padding from the parent's
 * rectangle, work out offsets from the top-left and finish through place(). Rows and columns share
 * arrangeAlong(), which differs only in the axis index, while the grid gives all children the same
 * cell size. The parent's own rectangle must be settled first, since localRect() is the input to
 * everything here.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/ui/rect_transform.h"

namespace ng {
namespace {

// Inactive children and those without a RectTransform are left out entirely, so they leave no gap.
// The order of children() decides the placement order.
std::vector<RectTransform*> layoutChildren(RectTransform& self) {
  std::vector<RectTransform*> out;
  for (Transform* c : self.transform().children()) {
    SceneObject& o = c->object();
    if (!o.activeSelf()) continue;
    if (auto* rt = o.getComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

// Places a child by its top-left corner (x right, y down from the parent's top-left) and size.
void place(RectTransform& child, float x, float y, Vec2 size) {
  // With both anchors on one point the anchor span is zero, so sizeDelta is the full size.
  child.anchorMin = child.anchorMax = Vec2{0.0f, 1.0f};
  child.sizeDelta = size;
  // The anchored position locates the pivot, with y up, hence the sign change. A 100x40 child at x
  // 10, y 20 with a centred pivot gets (60, -40).
  child.anchoredPosition = Vec2{x + size.x * child.pivot.x, -(y + size.y * (1.0f - child.pivot.y))};
}

// A child's size as authored (its anchors may still stretch it in this parent).
Vec2 ownSize(const RectTransform& c, const Rect& parent) {
  Vec2 s = layoutRect(c.layout(), parent).size();
  return {std::fmax(s.x, 0.0f), std::fmax(s.y, 0.0f)};
}

}  // namespace

NG_COMPONENT(LayoutGroup) {
  t.field("padding", &LayoutGroup::padding);
  t.field("childAlignment", &LayoutGroup::childAlignment);
}

NG_COMPONENT(HorizontalOrVerticalLayoutGroup) {
  t.inherit<LayoutGroup>();
  t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  t.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  t.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  t.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  t.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

NG_COMPONENT(HorizontalLayoutGroup) { t.inherit<HorizontalOrVerticalLayoutGroup>(); }
NG_COMPONENT(VerticalLayoutGroup) { t.inherit<HorizontalOrVerticalLayoutGroup>(); }

NG_COMPONENT(GridLayoutGroup) {
  t.inherit<LayoutGroup>();
  t.field("cellSize", &GridLayoutGroup::cellSize);
  t.field("spacing", &GridLayoutGroup::spacing);
  t.field("constraint", &GridLayoutGroup::constraint);
  t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

// Works along `axis` (0 is x, 1 is y) and aligns on the other one. All sizes are read before the
// first place() call, which overwrites the anchors they are derived from.
void HorizontalOrVerticalLayoutGroup::arrangeAlong(RectTransform& self, int axis) {
  std::vector<RectTransform*> kids = layoutChildren(self);
  if (kids.empty()) return;
  const Rect r = self.localRect();
  // Inner box: x from the left, y from the top.
  const Vec2 inner{r.width - padding.x - padding.y, r.height - padding.z - padding.w};
  const int cross = 1 - axis;
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  // The anchor value encodes column and row in threes: 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3
  // = 1, so 0.5 down.
  const float align[2] = {(static_cast<int>(childAlignment) % 3) * 0.5f, (static_cast<int>(childAlignment) / 3) * 0.5f};
  const int n = static_cast<int>(kids.size());

  std::vector<Vec2> sizes;
  float total = 0.0f;
  for (RectTransform* k : kids) sizes.push_back(ownSize(*k, r));
  // Three children in 320 units with spacing 10 get (320 - 20) / 3 = 100 each. The early return
  // for no children keeps n above zero.
  const float slot = (inner[axis] - spacing * (n - 1)) / n;
  for (Vec2& s : sizes) {
    // A size changes only when control and expand are both on; control alone leaves the child's
    // own size.
    if (control[axis] && expand[axis]) s[axis] = std::fmax(slot, 0.0f);
    if (control[cross] && expand[cross]) s[cross] = std::fmax(inner[cross], 0.0f);
    total += s[axis];
  }
  total += spacing * (n - 1);
  // Expanding without control spreads the children over equal slots, each child aligned in its slot.
  const bool spread = expand[axis] && !control[axis];
  // Without spreading, the children move as one block: 200 used of 320, centred, starts at 60. If
  // they overflow, the start turns negative for centred or far alignment.
  float pos = spread ? 0.0f : (inner[axis] - total) * align[axis];
  for (int i = 0; i < n; ++i) {
    Vec2 s = sizes[i];
    float along = pos;
    if (spread) along = pos + (slot - s[axis]) * align[axis];
    float across = (inner[cross] - s[cross]) * align[cross];
    Vec2 at;
    at[axis] = along;
    at[cross] = across;
    place(*kids[i], padding.x + at.x, padding.z + at.y, s);
    pos += (spread ? slot : s[axis]) + spacing;
  }
}

void GridLayoutGroup::arrange(RectTransform& self) {
  std::vector<RectTransform*> kids = layoutChildren(self);
  if (kids.empty()) return;
  const Rect r = self.localRect();
  const Vec2 inner{r.width - padding.x - padding.y, r.height - padding.z - padding.w};
  const int n = static_cast<int>(kids.size());
  int columns = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    columns = std::max(1, constraintCount);
  } else if (constraint == GridConstraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up so that the children fit in the requested rows: 7 children in 3 rows need 3
    // columns.
    columns = (n + rows - 1) / rows;
  } else if (cellSize.x + spacing.x > 0.0f) {
    // A row has one gap fewer than cells, so one spacing is added before dividing: (320 + 10) /
    // (100 + 10) = 3. The small term keeps rounding error from losing a column that fits exactly.
    columns = std::max(1, static_cast<int>(std::floor((inner.x + spacing.x) / (cellSize.x + spacing.x) + 1e-4f)));
  }
  // Unused columns would widen the block and throw its alignment off. Both operands are at least
  // 1, so the division below is defined.
  columns = std::min(columns, n);
  const int rows = (n + columns - 1) / columns;
  const Vec2 block{columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  const float ax = (static_cast<int>(childAlignment) % 3) * 0.5f;
  const float ay = (static_cast<int>(childAlignment) / 3) * 0.5f;
  const float x0 = padding.x + (inner.x - block.x) * ax;
  const float y0 = padding.z + (inner.y - block.y) * ay;
  for (int i = 0; i < n; ++i) {
    int col = i % columns, row = i / columns;
    place(*kids[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize);
  }
}

}  // namespace ng
