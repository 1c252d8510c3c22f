/*
 * Caches references to the renderers on and below the object, then passes each float write to
 * those that still resolve.
 */
#include "engine/render/DissolveEffect.h"

#include "engine/core/GameObject.h"

namespace haunt {

HAUNT_REGISTER(DissolveEffect) {}

void DissolveEffect::CollectRenderers() {
  renderers_.clear();
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) renderers_.emplace_back(r);
}

void DissolveEffect::SetFloat(const std::string& name, float value) {
  for (auto& r : renderers_)
    if (MeshRenderer* m = r.Get()) m->SetFloat(name, value);
}

}  // namespace haunt
