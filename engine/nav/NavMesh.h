#pragma once

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavHit.h"
#include "engine/nav/NavPath.h"

#include <functional>
#include <memory>
#include <string>

namespace haunt {

// A navigation mesh baked from level geometry, with the queries characters walk by. Queries on an
// empty mesh fail softly (no path, not on the mesh). Same geometry and queries give the same results.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  // Replaces the mesh with one baked from `geometry`. Returns false with a reason in `error` when no
  // walkable area came out; the mesh is then empty.
  bool Bake(const NavGeometry& geometry, const NavBakeSettings& settings, std::string* error = nullptr);
  void Clear();
  bool empty() const;
  int polygonCount() const;
  const NavBakeSettings& settings() const;

  // The nearest point of the mesh within `maxDistance` of `point`.
  bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest) const;
  // The polygon a sample landed on, for a caller that asks again about nearby points (an agent's feet
  // each frame): a point still well inside it and on its surface skips the search, with the result
  // the search gives. The sample refreshes it; a re-bake or Clear() makes it stale.
  struct SampleHint {
    unsigned long long polygon = 0;
    unsigned generation = 0;
    bool reused = false;  // the last sample was answered from the hint
  };
  bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest, SampleHint& hint) const;
  bool IsOnMesh(const glm::vec3& point, float tolerance) const;

  // Start and goal snap to the mesh within the snap distance horizontally and the agent's height
  // vertically. A goal farther off the mesh gives a partial path to the closest reachable point.
  NavPathStatus FindPath(const glm::vec3& start, const glm::vec3& goal, NavPath& path) const;

  // Walks a ray over the surface from `start` towards `end`; true (and hit.hit) when it met the edge of
  // the walkable area first. A start off the mesh gives no hit and hit.position = start.
  bool Raycast(const glm::vec3& start, const glm::vec3& end, NavHit& hit) const;

  // Where a mover starting at `from` ends when heading for `to` while staying on the surface (it slides
  // along edges). A start off the mesh does not move.
  glm::vec3 MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) const;

  // A point spread evenly by area over the mesh; `random01` returns numbers in [0, 1).
  bool RandomPoint(const std::function<float()>& random01, glm::vec3& point) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
