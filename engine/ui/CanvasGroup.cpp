/*
 * Combines the alpha and the two input switches of the canvas groups on an object and its
 * ancestors by walking up the parents on each query, with nothing cached.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace haunt {

// CanvasGroup names this struct a friend, so the registration below can reach the private alpha_.
struct CanvasGroupFields {
  static constexpr auto alpha = &CanvasGroup::alpha_;
};

void CanvasGroup::SetAlpha(float a) {
  alpha_ = std::clamp(a, 0.f, 1.f);
}

namespace {
// Visits the enabled groups from `go` upwards, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>()) {
      // Tested first, so a disabled group that ignores its parents does not end the walk either.
      if (!g->enabled()) continue;
      f(*g);
      if (g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& go) {
  float a = 1.f;
  // Groups of 0.5 and 0.4 give 0.2; with no group the result stays 1.
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

HAUNT_REGISTER(CanvasGroup) {
  t.Field("alpha", CanvasGroupFields::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace haunt
