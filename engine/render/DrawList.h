#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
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
  // Surfaces fade into the clear colour between these distances from the eye (none when end <= start).
  float fogStart = 0, fogEnd = 0;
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

// A primitive a backend may draw as one unit mesh stretched by its size, so that every box (sphere,
// cylinder, plane) of a frame can share a batch. Not capsules (their caps stay round) nor flat or
// inside-out sizes, which no stretch undoes.
inline bool StretchesFromUnit(const Mesh& m) {
  const bool flatY = m.shape == MeshShape::Plane;
  switch (m.shape) {
    case MeshShape::Box:
    case MeshShape::Sphere:
    case MeshShape::Cylinder:
    case MeshShape::Plane:
      return m.size.x > 1e-6f && m.size.z > 1e-6f && (flatY || m.size.y > 1e-6f);
    default:
      return false;
  }
}
// The stretch that takes the unit mesh to `m` (a plane keeps its zero height).
inline glm::vec3 UnitStretch(const Mesh& m) {
  return m.shape == MeshShape::Plane ? glm::vec3(m.size.x, 1, m.size.z) : m.size;
}

// How a surface takes its light: stylised bands, or the procedural night lawn around a house.
enum class MeshShading : uint8_t { Toon, Garden };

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
  // A see-through surface with no height (a vision fan on the floor): blended over what lies under it
  // without depth of its own, so overlapping ones mix instead of fighting over the same depth.
  bool overlay = false;
  bool castsShadow = false;  // drawn into the key light's shadow map
  bool receivesShadow = true;
  MeshShading shading = MeshShading::Toon;
  float viewDepth = 0;  // distance of the object's origin along the camera's forward axis
  // A skinned mesh's joint matrices (at most kMaxJoints), each taking a bind-pose vertex to the mesh's
  // local space in the current pose: local = sum of weight_i * palette[joint_i] * vertex, then `model`.
  // Empty for a rigid mesh. Points into the renderer's own storage, like the other pointers here.
  std::span<const glm::mat4> palette;
};

// The key light's shadow map: the casters seen from the light, drawn before the scene.
struct DrawShadow {
  bool enabled = false;              // a directional light with shadows on, and something to cast
  glm::mat4 lightViewProjection{1};  // world to the map's clip space: an orthographic box around the casters
  float strength = 1;                // 1: a shadowed surface keeps only the ambient light
};

// A soft dark disc on the ground under a character.
struct ContactShadowDraw {
  glm::vec3 position{0};  // on the ground
  float radius = 0.5f;
  float opacity = 0.5f;
};

// Meshes drawn with one call: order[first .. first + count) of the draw list.
struct DrawBatch {
  uint32_t first = 0, count = 0;
  bool castsShadow = false;  // every mesh of the batch does
};

// What a backend draws, in this order.
enum class DrawPass : uint8_t { Shadow, Opaque, ContactShadows, Overlays, Strips, Transparent };

// A camera-facing ribbon (a lightning bolt), unlit: three points per triangle.
struct StripDraw {
  glm::vec4 color{1};
  std::vector<glm::vec3> triangles;
};

// One emitter's live particles as one batch: camera-facing quads, six vertices each, with
// uv 0..1 across the quad (the backend rounds them into soft dots) and the particle's colour.
struct ParticleVertex {
  glm::vec3 position{0};
  glm::vec2 uv{0};
  glm::vec4 color{1};
};
struct ParticleDraw {
  std::vector<ParticleVertex> vertices;
};

// A UI element in screen pixels (y up), already at its effective alpha.
struct UiDraw {
  enum class Kind { Rect, Label };
  Kind kind = Kind::Rect;
  UiRect rect;         // a rect's shown part (fill applied); a label's box
  bool round = false;  // a rect drawn as the ellipse inside it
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
  // Every mesh index once: the opaque meshes grouped so that those of one shape and look are
  // neighbours, then the see-through ones as in `meshes`. A batch is a run of it drawn with one call;
  // batches[0 .. opaqueBatchCount) are the opaque ones.
  std::vector<uint32_t> order;
  std::vector<DrawBatch> batches;
  size_t opaqueBatchCount = 0;
  DrawShadow shadow;
  std::vector<ContactShadowDraw> contactShadows;
  std::vector<DrawPass> passes;
  std::vector<StripDraw> strips;
  // One batched draw per emitter with live particles, drawn over the scene.
  std::vector<ParticleDraw> particles;
  // Markers first (over the world), then root canvases in sortingOrder, parents before children: later items
  // draw on top.
  std::vector<UiDraw> ui;

  // Back to an empty frame, keeping the lists' storage for the next one.
  void Clear() {
    auto m = std::move(meshes);
    auto o = std::move(order);
    auto b = std::move(batches);
    auto c = std::move(contactShadows);
    auto s = std::move(strips);
    auto p = std::move(particles);
    auto u = std::move(ui);
    *this = DrawList();
    m.clear();
    o.clear();
    b.clear();
    c.clear();
    s.clear();
    p.clear();
    u.clear();
    meshes = std::move(m);
    order = std::move(o);
    batches = std::move(b);
    contactShadows = std::move(c);
    strips = std::move(s);
    particles = std::move(p);
    ui = std::move(u);
  }
};

}  // namespace haunt
