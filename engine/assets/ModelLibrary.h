#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Model.h"
#include "engine/core/World.h"

namespace haunt {

// Models by resource path: Load("models/Citizen") reads <dataRoot>/models/Citizen.glb once and keeps it
// for the world's life. A missing or malformed file is logged as "<file>: <what>" and yields null (not
// remembered, so a fixed file loads on the next call). Only the renderer and the data check load models:
// the headless simulator never reads one.
class ModelLibrary : public WorldSystem {
 public:
  explicit ModelLibrary(World& world) : WorldSystem(world) {}

  const Model* Load(const std::string& path);
  // Drops the cached model so the next Load reads the file again; the old one lives on, unchanged,
  // for whatever still draws it.
  void Forget(const std::string& path);

  // Parses a binary glTF held in memory; false with `error` when it is not one this game can use.
  static bool Parse(const std::string& bytes, Model& out, std::string& error);

 private:
  std::unordered_map<std::string, std::unique_ptr<Model>> cache_;
  std::vector<std::unique_ptr<Model>> retired_;
};

}  // namespace haunt
