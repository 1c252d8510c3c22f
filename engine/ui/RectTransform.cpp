/*
 * Turns anchors, pivot and size into rects with y pointing up. rect() recurses to the nearest
 * RectTransform above, or falls back to the root canvas and then the screen, and applies the
 * transform at each level on the way back. Rects are worked out again on each call, so a changed
 * field shows at once.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace haunt {

// On one axis, a parent spanning 0 to 200 with anchors and pivot at 0.5, sizeDelta 100 and
// anchoredPosition 10 gives a zero-size box at 100, a pivot at 110 and a rect from 60 to 160.
UiRect RectTransform::ComputeRect(const UiRect& parent) const {
  const glm::vec2 ps = parent.size();
  const glm::vec2 boxMin = parent.min + ps * anchorMin;
  const glm::vec2 boxSize = ps * (anchorMax - anchorMin);
  const glm::vec2 size = boxSize + sizeDelta;
  const glm::vec2 pivotAt = boxMin + boxSize * pivot + anchoredPosition;
  UiRect r;
  r.min = pivotAt - size * pivot;
  r.max = r.min + size;
  return r;
}

UiRect RectTransform::ApplyTransform(UiRect r) const {
  const Transform& t = transform();
  const glm::vec2 offset(t.localPosition().x, t.localPosition().y);
  const glm::vec2 scale(t.localScale().x, t.localScale().y);
  const glm::vec2 at = r.min + r.size() * pivot;
  r.min = at + (r.min - at) * scale + offset;
  r.max = at + (r.max - at) * scale + offset;
  return r;
}

RectTransform* RectTransform::parentRect() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* rt = p->gameObject().GetComponent<RectTransform>()) return rt;
  return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* top = nullptr;
  // Does not stop at the first canvas found, so the outermost one wins over nested ones.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) top = c;
  return top;
}

UiRect RectTransform::rect() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  UiRect parent;
  if (auto* p = parentRect())
    parent = p->rect();
  else if (Canvas* c = rootCanvas())
    parent = c->rect();  // canvas units: a canvas object needs no rect of its own
  else
    parent.max = world().GetSystem<Input>().screenSize();
  return ApplyTransform(ComputeRect(parent));
}

UiRect RectTransform::screenRect() const {
  UiRect r = rect();
  if (Canvas* c = rootCanvas()) {
    const float s = c->scaleFactor();
    r.min *= s;
    r.max *= s;
  }
  return r;
}

glm::vec2 RectTransform::designSize(const UiRect& parent) const {
  return designSize_ ? *designSize_ : ComputeRect(parent).size();
}

void RectTransform::SetLayoutRect(const UiRect& parent, glm::vec2 topLeft, glm::vec2 size) {
  // Must be taken before the fields below are overwritten, and only once, or a size given by a
  // layout would be remembered instead.
  if (!designSize_) designSize_ = ComputeRect(parent).size();
  anchorMin = anchorMax = {0.f, 1.f};
  sizeDelta = size;
  // The anchor is the parent's top-left corner and y points up, so moving down is negative:
  // topLeft (10, 20), size (100, 40) and a centred pivot give (60, -40).
  anchoredPosition = {topLeft.x + size.x * pivot.x, -topLeft.y - size.y * (1.f - pivot.y)};
}

HAUNT_REGISTER(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace haunt
