#include "engine/core/Scene.h"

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

}  // namespace haunt
