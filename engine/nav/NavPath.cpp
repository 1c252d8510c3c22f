/*
 * Adds up the gaps between neighbouring corners; fewer than two corners give 0.
 */
#include "engine/nav/NavPath.h"

#include <glm/geometric.hpp>

namespace haunt {

float NavPath::Length() const {
  float length = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

}  // namespace haunt
