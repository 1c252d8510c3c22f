/*
 * Multiplies a graphic's own alpha by that of its canvas groups on request, leaving color
 * unchanged.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace haunt {

float UiGraphic::effectiveAlpha() const {
  return color.a * CanvasGroup::AlphaAt(gameObject());
}

HAUNT_REGISTER(UiGraphic) {
  t.Field("color", &UiGraphic::color);
  t.Field("raycastTarget", &UiGraphic::raycastTarget);
}

}  // namespace haunt
