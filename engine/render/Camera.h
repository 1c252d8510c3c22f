#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/PostProcessProfile.h"

namespace haunt {

// A perspective view along the object's forward axis, with its image-effect
// profile. A camera without post-processing has no profile at all.
class Camera : public Component {
  HAUNT_TYPE(Camera, Component)
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  glm::vec4 clearColor{0.19f, 0.3f, 0.47f, 1.f};
  int32_t depth = 0;  // cameras draw in increasing depth order
  // Distance fog into the clear colour, from fogStart to fogEnd (off while fogEnd <= fogStart).
  float fogStart = 0.f;
  float fogEnd = 0.f;
  bool postProcessing = false;
  PostProcessProfile postProcessProfile;

  // The profile the camera renders with; null when post-processing is off.
  PostProcessProfile* profile() { return postProcessing ? &postProcessProfile : nullptr; }
  const PostProcessProfile* profile() const { return postProcessing ? &postProcessProfile : nullptr; }
  void SetProfile(const PostProcessProfile& p) {
    postProcessProfile = p;
    postProcessing = true;
  }
  void ClearProfile() { postProcessing = false; }

  // The enabled camera on an active object with the lowest depth (the first switched on
  // among equals); null when there is none.
  static Camera* Main(World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace haunt
