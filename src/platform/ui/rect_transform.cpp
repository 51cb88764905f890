/*
 * Registers the authored layout fields by name and passes them to and from RectLayout, leaving the
 * maths to setLayoutSize and layoutRect.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/registry.h"

namespace ng {

NG_COMPONENT(RectTransform) {
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchoredPosition);
  t.field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::setLayout(const RectLayout& l) {
  anchorMin = l.anchorMin;
  anchorMax = l.anchorMax;
  pivot = l.pivot;
  anchoredPosition = l.anchoredPosition;
  sizeDelta = l.sizeDelta;
}

void RectTransform::setSize(Vec2 size) {
  RectLayout l = layout();
  setLayoutSize(l, parentRect_, size);
  sizeDelta = l.sizeDelta;
  // Updated at once so that size() is right before the next layout; screenRect_ keeps its old
  // value here.
  localRect_ = layoutRect(l, parentRect_);
}

}  // namespace ng
