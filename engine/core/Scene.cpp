/*
 * Keeps a scene's objects in creation order and lets each be released through its stored slot
 * index without a search. Release leaves a null slot so other indices stay valid, and Compact
 * later closes the gaps. Lookups skip both null slots and destroyed objects.
 */
#include "engine/core/Scene.h"

#include "engine/core/CoreKey.h"
#include "engine/core/GameObject.h"

namespace haunt {

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroyed() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::Objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroyed()) out.push_back(o.get());
  return out;
}

size_t Scene::objectCount() const {
  size_t n = 0;
  for (auto& o : objects_) n += o && !o->destroyed();
  return n;
}

GameObject* Scene::FindObject(const std::string& name) const {
  for (auto& o : objects_)
    if (o && !o->destroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> go, const CoreKey& key) {
  GameObject& g = *go;
  g.SetSceneSlot(this, objects_.size(), key);
  objects_.push_back(std::move(go));
  return g;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& go, const CoreKey& key) {
  // The stored slot is trusted only if it still holds this very object, so a second Release
  // returns null.
  size_t i = go.sceneSlot(key);
  if (go.scene() != this || i >= objects_.size() || objects_[i].get() != &go) return nullptr;
  return std::move(objects_[i]);
}

void Scene::Compact(const CoreKey& key) {
  size_t k = 0;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]) {
      // Indices are rewritten along with the move: [A, null, C] becomes [A, C], and C's slot goes
      // from 2 to 1.
      objects_[i]->SetSceneSlot(this, k, key);
      objects_[k++] = std::move(objects_[i]);
    }
  objects_.resize(k);
}

}  // namespace haunt
