#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace haunt {

class GameObject;
class Scene;
class Transform;
class World;

// Builds game objects from scene and template files, unplaced: fields are read
// and references wired before any creation hook runs. Used by the scene manager
// and Instantiate; the file format is described in engine/assets/README.md.
class SceneBuilder {
 public:
  SceneBuilder(World& world, Scene& scene);
  ~SceneBuilder();

  // Every object of a scene document. On any error the objects built so far are
  // destroyed (no hook has run), each error is logged and false is returned.
  bool BuildScene(const nlohmann::json& doc, const std::string& file);
  // One instance of data/<path>.json under `parent` (a root when null); null on error.
  GameObject* BuildTemplate(const std::string& path, Transform* parent);
  // Runs creation hooks of everything built, roots in file order.
  void PlaceAll();
  // Drops the world's parsed copy of the template file at `path`: the next build reads it again.
  static void ForgetTemplate(World& world, const std::string& path);

  struct Impl;  // opaque: the builder's state lives in the .cpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
