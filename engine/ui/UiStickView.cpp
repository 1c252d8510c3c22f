/*
 * Places the base and knob images on the virtual stick while it is pressed, and hides both on
 * release or when the view is disabled.
 */
#include "engine/ui/UiStickView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace haunt {

namespace {

// Centres the image's rect on a screen point (pixels).
void Show(UiImage* img, bool on, glm::vec2 at) {
  if (!img) return;
  img->SetEnabled(on);
  auto* rt = img->GetComponent<RectTransform>();
  if (!on || !rt) return;
  const Canvas* root = rt->rootCanvas();
  const float scale = root ? root->scaleFactor() : 1.f;
  // Shifts the rect by the gap between its present centre and the target, so anchors and pivot
  // need no special handling. The gap is in pixels and the field in canvas units: 30 pixels at
  // scale 2 is 15 units.
  rt->anchoredPosition += (at - rt->screenRect().center()) / scale;
}

}  // namespace

void UiStickView::Refresh() {
  const VirtualStick& stick = world().GetSystem<Input>().stick();
  const bool on = stick.pressed();
  Show(baseImage.Get(), on, stick.centre());
  Show(knobImage.Get(), on, stick.centre() + stick.value() * stick.radius);
}

void UiStickView::OnDisable() {
  Show(baseImage.Get(), false, {});
  Show(knobImage.Get(), false, {});
}

HAUNT_REGISTER(UiStickView) {
  t.Field("baseImage", &UiStickView::baseImage);
  t.Field("knobImage", &UiStickView::knobImage);
}

}  // namespace haunt
