/*
 * Works out a canvas's size in its own units and whether it is a root. Enabled canvases are kept
 * in a per-world list, which OnEnable adds to and OnDisable removes from. RootsInDrawOrder filters
 * and sorts a copy of that list.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiPointer.h"

namespace haunt {

float Canvas::scaleFactor() const {
  auto* scaler = gameObject().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.f;
  return scaler->ComputeScale(world().GetSystem<Input>().screenSize());
}

UiRect Canvas::rect() const {
  UiRect r;
  // A screen of 1920x1080 pixels at a scale factor of 2 gives a max of 960x540.
  r.max = world().GetSystem<Input>().screenSize() / scaleFactor();
  return r;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

namespace {
// The world's live canvases, in the order they were switched on.
struct LiveCanvases {
  std::vector<Canvas*> list;
};
}  // namespace

std::vector<Canvas*> Canvas::RootsInDrawOrder(World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* c : world.Statics<LiveCanvases>().list)
    if (c->isRootCanvas()) roots.push_back(c);
  // The sort must be stable: roots with equal sortingOrder keep the order of the list. Switching a
  // canvas off and on moves it behind its equals, so it draws last among them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

void Canvas::OnEnable() {
  world().Statics<LiveCanvases>().list.push_back(this);
  world().GetSystem<UiPointer>();
}

void Canvas::OnDisable() {
  auto& list = world().Statics<LiveCanvases>().list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

HAUNT_REGISTER(Canvas) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace haunt
