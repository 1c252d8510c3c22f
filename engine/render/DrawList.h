#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace haunt {

class MeshRenderer;
struct Material;
struct Mesh;

// One frame as a backend sees it, built by RenderSystem::Build. Pointers point into
// the world's components: the list is read right after it is built, before the world
// steps or changes objects again.

struct DrawCamera {
  glm::mat4 view{1};        // world to eye: right-handed, looking down -z
  glm::mat4 projection{1};  // eye to clip, GL conventions (z in -1..1)
  glm::mat4 viewProjection{1};
  glm::vec3 eye{0};
  glm::vec3 forward{0, 0, 1};
};

struct PointLightDraw {
  glm::vec3 position{0};
  float range = 10;
  glm::vec3 color{0};  // colour × intensity
};

struct DrawLights {
  static constexpr size_t kMaxPoints = 8;
  glm::vec3 ambient{0.25f};
  glm::vec3 sunDirection{0, -1, 0};  // the way the directional light travels
  glm::vec3 sunColor{0};             // colour × intensity; zero when there is no sun
  bool defaultSun = false;           // no light in the scene at all: a stand-in sun
  std::vector<PointLightDraw> points;
};

struct MeshDraw {
  // The most joints a skinned draw carries (a shader's palette array holds this many).
  static constexpr size_t kMaxJoints = 64;
  const MeshRenderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;  // the first material; null when the renderer has none
  glm::mat4 model{1};
  glm::vec4 color{1};      // the material's colour (white without one)
  float maskOffset = 0;    // the dissolve cut: <= 0 shows everything, >= 1 nothing
  float edgeWidth = 0;     // glow band just above the cut, in noise units
  glm::vec3 edgeColor{0};  // the glow's colour (emissive)
  bool transparent = false;
  float viewDepth = 0;  // distance of the object's origin along the camera's forward axis
  // A skinned mesh's joint matrices (at most kMaxJoints), each taking a bind-pose vertex to the mesh's
  // local space in the current pose: local = sum of weight_i * palette[joint_i] * vertex, then `model`.
  // Empty for a rigid mesh. Points into the renderer's own storage, like the other pointers here.
  std::span<const glm::mat4> palette;
};

// A camera-facing ribbon (a lightning bolt), unlit: three points per triangle.
struct StripDraw {
  glm::vec4 color{1};
  std::vector<glm::vec3> triangles;
};

// A UI element in screen pixels (y up), already at its effective alpha.
struct UiDraw {
  enum class Kind { Rect, Label };
  Kind kind = Kind::Rect;
  UiRect rect;  // a rect's shown part (fill applied); a label's box
  glm::vec4 color{1};
  std::string text;
  float pixelSize = 0;  // a label's font size in screen pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
};

// The camera's image effects as the post pass reads them: one switch per group it draws
// and that group's settings, already reduced to shader terms. Off when the camera has no
// profile or switches every drawn group off.
struct DrawPost {
  bool enabled = false;  // any group below is on
  bool bloom = false;
  float bloomIntensity = 0, bloomThreshold = 1, bloomSoftKnee = 0.5f,
        bloomRadius = 4;  // threshold in linear light
  bool grading = false;
  float exposure = 1;  // multiplier: 2^postExposure
  float contrast = 1, saturation = 1;
  glm::vec3 colorFilter{1};  // the filter with the white balance (temperature, tint) folded in
  glm::mat3 channelMixer{1};
  bool vignette = false;
  glm::vec3 vignetteColor{0};
  glm::vec2 vignetteCenter{0.5f};
  float vignetteIntensity = 0, vignetteSmoothness = 0.2f, vignetteRoundness = 1;
  bool vignetteRounded = false;
  bool grain = false;
  float grainIntensity = 0, grainSize = 1, grainLuminance = 0.8f;
  bool grainColored = false;
  bool chromaticAberration = false;
  float chromaticIntensity = 0;
  bool dithering = false;
  uint32_t frame = 0;  // moves the grain and the dither pattern each frame
};

struct DrawList {
  int width = 0, height = 0;
  glm::vec4 clearColor{0, 0, 0, 1};
  // Without a camera only the clear colour and the UI are drawn.
  bool hasCamera = false;
  DrawCamera camera;
  DrawLights lights;
  DrawPost post;
  // Opaque ones first in the order they were switched on, then the transparent ones
  // from far to near (meshes[opaqueCount..]).
  std::vector<MeshDraw> meshes;
  size_t opaqueCount = 0;
  std::vector<StripDraw> strips;
  // Root canvases in sortingOrder, parents before children: later items draw on top.
  std::vector<UiDraw> ui;

  // Back to an empty frame, keeping the lists' storage for the next one.
  void Clear() {
    auto m = std::move(meshes);
    auto s = std::move(strips);
    auto u = std::move(ui);
    *this = DrawList();
    m.clear();
    s.clear();
    u.clear();
    meshes = std::move(m);
    strips = std::move(s);
    ui = std::move(u);
  }
};

}  // namespace haunt
