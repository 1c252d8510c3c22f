#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace haunt {

enum class LightType : int32_t { Point = 0, Spot = 1, Directional = 2 };

// A light source; it shines along the object's forward axis (spot, directional).
class Light : public Component {
  HAUNT_TYPE(Light, Component)
 public:
  LightType type = LightType::Point;
  glm::vec3 color{1, 1, 1};
  float range = 10.f;           // point and spot
  float spotAngle = 30.f;       // degrees, full cone
  bool shadows = false;         // the first directional light with shadows on is the key light
  float shadowStrength = 0.8f;  // 0..1: how much of its light a shadowed surface loses
  glm::vec3 ambient{0.25f};     // directional: the light every surface gets while this is the scene's sun

  float intensity() const { return intensity_; }
  // Never below 0.
  void SetIntensity(float v);

  static auto IntensityField() { return &Light::intensity_; }

  // Known to the RenderSystem from creation to destruction, switched on or off.
  void OnCreate() override;
  void OnDestroy() override;

 private:
  float intensity_ = 1.f;
};

}  // namespace haunt
