#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HookList.h"

namespace haunt {

// Swaps an intact prop for its pre-broken pieces (child objects named with "_sh_") and throws them.
class FractureDestruction : public Component {
  HAUNT_TYPE(FractureDestruction, Component)
 public:
  bool _meshColliederAtStart = true;
  bool _rigidbodyAtStart = true;
  bool _destroyParent = true;
  glm::vec3 _startForce{0.f};
  HookList OnDestruction;

  void Destruct();
  const std::vector<Ref<GameObject>>& Parts() const { return parts; }

 protected:
  void OnCreate() override;

 private:
  std::vector<Ref<GameObject>> parts;
};

// Scatters objects over marker points (its own children and any listed) when the level is created.
class ObjectPositionRandomizer : public Component {
  HAUNT_TYPE(ObjectPositionRandomizer, Component)
 public:
  std::vector<Ref<GameObject>> objectsList;
  std::vector<Ref<GameObject>> positionsList;

 protected:
  void OnCreate() override;

 private:
  bool RandomizePosition(GameObject& go);
};

}  // namespace haunt
