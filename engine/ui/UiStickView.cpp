/*
 * Places the base and knob images from the stick's current state, converting its pixel measures
 * into canvas units.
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

// Sizes the image's rect to a square of `diameter` pixels (when above 0) and centres it on a
// screen point (pixels).
void Show(UiImage* img, bool on, glm::vec2 at, float diameter = 0.f) {
  if (!img) return;
  img->SetEnabled(on);
  auto* rt = img->GetComponent<RectTransform>();
  if (!on || !rt) return;
  const Canvas* root = rt->rootCanvas();
  const float scale = root && root->scaleFactor() > 0.f ? root->scaleFactor() : 1.f;
  if (diameter > 0.f) rt->sizeDelta = glm::vec2(diameter / scale);
  // Shifting by the gap between wanted and current centre works for any anchors or pivot; a 30
  // pixel gap at scale 2 moves 15 units. The size is set first, since resizing about an off-centre
  // pivot moves the centre.
  rt->anchoredPosition += (at - rt->screenRect().center()) / scale;
}

}  // namespace

void UiStickView::Refresh() {
  const VirtualStick& stick = world().GetSystem<Input>().stick();
  const bool on = stick.pressed();
  const float knob = knobSize * stick.screenShortSide();
  // With radius 100 and knob 40 the base is 240 across.
  Show(baseImage.Get(), on, stick.centre(), 2.f * stick.radius() + knob);
  Show(knobImage.Get(), on, stick.centre() + stick.value() * stick.radius(), knob);
}

void UiStickView::OnDisable() {
  // The position is unused when hiding: Show returns before placing.
  Show(baseImage.Get(), false, {});
  Show(knobImage.Get(), false, {});
}

HAUNT_REGISTER(UiStickView) {
  t.Field("baseImage", &UiStickView::baseImage);
  t.Field("knobImage", &UiStickView::knobImage);
  t.Field("knobSize", &UiStickView::knobSize);
}

}  // namespace haunt
