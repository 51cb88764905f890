#pragma once
// Layout groups place their active children (each with a RectTransform) in a row, a column or a grid.
// They run in the interface system's layout pass, parents before children, and overwrite the children's
// anchors (to the parent's top-left), anchored positions and sizes.
#include "platform/core/object.h"
#include "platform/ui/text_layout.h"

namespace ng {

class RectTransform;

class LayoutGroup : public Component {
 public:
  // Left, right, top, bottom, in canvas units.
  Vec4 padding{0, 0, 0, 0};
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual void arrange(RectTransform& self) = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  // Set the children's size along each axis (off: keep their own size).
  bool childControlWidth = false;
  bool childControlHeight = false;
  // Share out spare room along each axis.
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

 protected:
  void arrangeAlong(RectTransform& self, int axis);
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void arrange(RectTransform& self) override { arrangeAlong(self, 0); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void arrange(RectTransform& self) override { arrangeAlong(self, 1); }
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Cells fill rows from the top-left.
class GridLayoutGroup final : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void arrange(RectTransform& self) override;
};

}  // namespace ng
