/*
 * Registers the sizing overrides by name; a layout group reads them while measuring children and
 * treats a disabled element as absent.
 */
#include "engine/ui/LayoutElement.h"

namespace haunt {

HAUNT_REGISTER(LayoutElement) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
  t.Field("preferredWidth", &LayoutElement::preferredWidth);
  t.Field("preferredHeight", &LayoutElement::preferredHeight);
  t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
  t.Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

}  // namespace haunt
