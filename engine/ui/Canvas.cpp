#include "engine/ui/Canvas.h"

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
  r.max = world().GetSystem<Input>().screenSize() / scaleFactor();
  return r;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::OnEnable() {
  world().GetSystem<UiPointer>();
}

HAUNT_REGISTER(Canvas) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace haunt
