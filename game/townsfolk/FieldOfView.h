#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace haunt {

struct Mesh;

// A flat fan rebuilt every frame from a sweep of rays: how far a character can see before walls
// block the view. It lays itself out in world axes, whatever way the character faces. Headless
// worlds (the simulator) skip it: nothing would ever see it.
class FieldOfView : public Component {
  HAUNT_TYPE(FieldOfView, Component)
 public:
  float _fieldOfView = 360.f;
  int32_t _frameCount = 90;
  float _radius = 5.f;
  LayerMask _wallMask;

  const std::vector<glm::vec3>& Verticies() const { return verticies; }
  const std::vector<int32_t>& Triangles() const { return triangles; }
  static glm::vec3 DirectionFromAngle(float angle);

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  Mesh* mesh() const;
  std::vector<glm::vec3> verticies;
  std::vector<glm::vec2> uv;
  std::vector<int32_t> triangles;
  bool warned_ = false;
};

}  // namespace haunt
