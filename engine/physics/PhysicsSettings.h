#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/physics/LayerMask.h"

namespace haunt {

class Logger;

// Named layers, the layer collision matrix and gravity, loaded from Settings/Physics.json:
//   { "gravity": [0, -9.81, 0],
//     "layers": { "0": "Default", "8": "Ghost", ... },
//     "ignoredPairs": [ ["Ghost", "Citizen"], ... ] }
// Every pair of layers interacts unless listed; a pair may name one layer twice.
// Layer 0 is always "Default". Bad entries are logged and skipped.
class PhysicsSettings {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsSettings();

  // Settings read from a parsed file; `source` names it in log lines.
  static PhysicsSettings FromJson(const nlohmann::json& j, Logger& log, std::string_view source);
  // A missing or malformed file logs an error and gives the defaults.
  static PhysicsSettings LoadFile(const std::filesystem::path& path, Logger& log);

  // The layer with that name, or -1.
  int NameToLayer(std::string_view name) const;
  // The layer's name, or "" when the layer is unnamed or out of range.
  const std::string& LayerToName(int layer) const;
  void SetLayerName(int layer, std::string name);
  // Mask of the named layers; unknown names add nothing.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;

  bool IgnoresLayers(int a, int b) const;
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  // Layers that `layer` interacts with.
  LayerMask CollidesWith(int layer) const;

  glm::vec3 gravity{0.f, -9.81f, 0.f};

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<uint32_t, kLayerCount> ignored_{};  // row per layer, symmetric
};

}  // namespace haunt
