#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace haunt {

// Complete: the path ends at the goal (or its nearest point on the mesh within the snap distance).
// Partial: the goal is off the mesh or cannot be reached; the path ends at the closest reachable point.
// Invalid: no path at all (the start is off the mesh, or there is no mesh).
enum class NavPathStatus { Complete, Partial, Invalid };

// A straight path over the mesh: its corners, the first being the start.
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;

  float Length() const;  // summed distance between consecutive corners
  void Clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }
};

}  // namespace haunt
