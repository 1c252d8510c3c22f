#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace haunt {

class Transform;

// A loop of way points. Left empty in data, it takes every active descendant of its own object,
// depth first, when it is created.
class AiRoute : public Component {
  HAUNT_TYPE(AiRoute, Component)
 public:
  std::vector<Ref<GameObject>> route;

  // The point after `currentPoint`, wrapping around; the first when `currentPoint` is not on it.
  Transform* GetNextPoint(const Transform* currentPoint) const;
  // The nearest point (the earliest on ties); the route's own transform when it is empty.
  Transform* GetNearestPoint(glm::vec3 position) const;

 protected:
  void OnCreate() override;
};

}  // namespace haunt
