#pragma once

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

#include <vector>

namespace haunt {

class NavMeshAgent;

// The world's navigation mesh and the mover of its agents. Settings come from
// <dataRoot>/Settings/Navigation.json on creation.
class NavMeshSystem : public WorldSystem {
 public:
  explicit NavMeshSystem(World& world);
  ~NavMeshSystem() override;

  const NavBakeSettings& settings() const { return settings_; }
  void SetSettings(const NavBakeSettings& settings) { settings_ = settings; }

  // Bakes the mesh from explicit geometry; a failed bake is logged and leaves the mesh empty. Agents
  // that were following a path compute it again on the new mesh.
  bool Build(const NavGeometry& geometry);
  // Bakes the mesh from the level as it stands: the enabled solid colliders of the active objects on
  // the settings' walkable and obstacle layers.
  bool BakeFromScene();
  // The geometry BakeFromScene would bake.
  NavGeometry CollectSceneGeometry() const;
  const NavMesh& mesh() const { return mesh_; }

  void Update() override;  // moves every enabled agent, in creation order

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  unsigned long long NextSerial() { return ++serials_; }

  NavBakeSettings settings_;
  NavMesh mesh_;
  std::vector<NavMeshAgent*> agents_;  // enabled ones, by serial
  unsigned long long serials_ = 0;
};

}  // namespace haunt
