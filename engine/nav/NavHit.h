#pragma once

#include <glm/vec3.hpp>

namespace haunt {

// The result of a ray cast along the mesh surface. Without a hit, `position` is where the ray ended.
struct NavHit {
  bool hit = false;
  glm::vec3 position{0.f};
  glm::vec3 normal{0.f};  // horizontal, pointing back into the walkable area; zero without a hit
  float distance = 0.f;   // from the ray's start to `position`
};

}  // namespace haunt
