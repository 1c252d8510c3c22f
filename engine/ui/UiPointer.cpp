#include "engine/ui/UiPointer.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSelectable.h"
#include "engine/ui/UiTextInput.h"

namespace haunt {
namespace {

// Depth first in drawing order; the last graphic hit is the top-most.
void Walk(GameObject& go, glm::vec2 p, UiGraphic*& hit) {
  if (!go.activeInHierarchy()) return;
  for (auto* g : go.GetComponents<UiGraphic>()) {
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt || !rt->screenRect().Contains(p) || !CanvasGroup::BlocksRaycastsAt(go)) continue;
    hit = g;
  }
  for (Transform* t : go.transform().children()) Walk(t->gameObject(), p, hit);
}

}  // namespace

// Input samples first: it is created before this system.
UiPointer::UiPointer(World& world) : WorldSystem(world) {
  world.GetSystem<Input>();
}

UiGraphic* UiPointer::Raycast(glm::vec2 p) const {
  UiGraphic* hit = nullptr;
  // The hit carries over from canvas to canvas, so one drawn later overrides those before it.
  for (Canvas* c : Canvas::RootsInDrawOrder(world())) Walk(c->gameObject(), p, hit);
  return hit;
}

UiSelectable* UiPointer::SelectableAt(glm::vec2 p) const {
  UiGraphic* g = Raycast(p);
  if (!g) return nullptr;
  for (const Transform* t = &g->transform(); t; t = t->parent())
    for (auto* s : t->gameObject().GetComponents<UiSelectable>())
      if (s->enabled()) return s;
  return nullptr;
}

void UiPointer::PointerDown(glm::vec2 p) {
  UiSelectable* target = SelectableAt(p);
  pressed_ = target;
  // A press on anything else, empty space included, ends the edit; a press on the focused field
  // keeps it.
  if (UiTextInput* f = focused_.Get(); f && f != target) f->EndEdit();
}

void UiPointer::PointerUp(glm::vec2 p) {
  UiSelectable* was = pressed_.Get();
  // Cleared before the click runs, so a handler that feeds in another touch does not meet the old
  // press.
  pressed_ = nullptr;
  if (was && was == SelectableAt(p) && was->IsInteractable()) was->OnPointerClick();
}

void UiPointer::Tap(glm::vec2 p) {
  PointerDown(p);
  PointerUp(p);
}

UiSelectable* UiPointer::pressed() const {
  return pressed_.Get();
}

UiTextInput* UiPointer::focused() const {
  return focused_.Get();
}

void UiPointer::SetFocus(UiTextInput* input) {
  UiTextInput* before = focused_.Get();
  // Stored before the old field ends its edit, so code run by EndEdit already sees the new focus.
  focused_ = input;
  if (before && before != input) before->EndEdit();
}

void UiPointer::SampleInput() {
  Input& in = world().GetSystem<Input>();
  if (in.touchCount() == 0) return;
  const Touch t = in.GetTouch(0);
  // A touch that lands and lifts in one frame reads Began, then Ended: both reach here.
  if (t.phase == TouchPhase::Began) {
    // Landing on the UI, it belongs to the UI: a tap or drag on a panel does not steer the game.
    if (Raycast(t.position)) in.ClaimTouch(t.fingerId);
    PointerDown(t.position);
  }
  if (t.phase == TouchPhase::Ended) PointerUp(t.position);
}

}  // namespace haunt
