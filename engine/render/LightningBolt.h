#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace haunt {

// A jagged line between two points, rebuilt every frame after the late-update hooks
// have moved its ends. Each end is an object's world position when the object is
// set, else a fixed world position. Ends that meet draw nothing.
class LightningBolt : public Component {
  HAUNT_TYPE(LightningBolt, Component)
 public:
  Ref<GameObject> startObject;
  Ref<GameObject> endObject;
  glm::vec3 startPosition{0};
  glm::vec3 endPosition{0};
  int32_t segments = 8;      // straight pieces between the ends
  float chaosFactor = 0.1f;  // sideways jitter of the inner points, as a share of the length
  glm::vec4 color{0.6f, 0.8f, 1.f, 1.f};
  float width = 0.05f;

  glm::vec3 start() const;
  glm::vec3 end() const;
  // Moves the end's object when it has one, else the fixed position.
  void SetStart(const glm::vec3& p);
  void SetEnd(const glm::vec3& p);
  // Enabled, active and with ends apart.
  bool visible() const;
  // The line as last rebuilt: start, jittered inner points, end; empty when not visible.
  const std::vector<glm::vec3>& points() const { return points_; }
  void Rebuild();

  void OnCreate() override;
  void OnLateUpdate() override { Rebuild(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<glm::vec3> points_;
  uint32_t index_ = 0;  // creation order in the world: seeds this bolt's own jitter
};

}  // namespace haunt
